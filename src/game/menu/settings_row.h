#pragma once
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb {
class Slider;
class Text;
}  // namespace kerb

namespace kerb::game {

struct SettingsRowEntry;

// One row of the settings page: it shows the stored value of its key (its row in settingsRows() says
// how) and changes it. A toggle's `valueText` reads "ON" or "OFF" (beside its coloured mark), a choice
// marks the chosen button, a slider follows the stored value and, once dragged, stores where it was left.
// Every change is applied at once.
class SettingsRow : public Behaviour<SettingsRow> {
public:
    static constexpr const char* kType = "SettingsRow";
    static void describe(Describe<SettingsRow>& d);

    std::string key;
    Handle<Text> valueText;                 // a toggle's word, a slider's figure
    Handle<Slider> slider;                  // a slider row's
    std::vector<Handle<GameObject>> marks;  // a choice's, one per choice; a toggle's: on, off

    void update() override;

    // A toggle switches; a choice takes its choice `option` (0 the first).
    void press(int option);

    // The string table's words for a toggle's states.
    static constexpr const char* kOn = "settings.on";
    static constexpr const char* kOff = "settings.off";

private:
    const SettingsRowEntry* entry() const;
    void store(int value);

    int shown_ = -1;  // the value the slider was last set to or left at
};

}  // namespace kerb::game
