#pragma once
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb {
class Text;
}

namespace kerb::game {

// One line of the settings page's keys section: what is bound to `action` (an Action's number), its two
// keys and its gamepad button, each on a button of its own. Pressing one waits for the next key (or,
// for the pad's, the next gamepad button) and binds it, taking it from the action that had it; Escape
// waits no more and leaves the binding as it was, Backspace clears a key. While it waits, keys and the
// pad do nothing else: the focus is held. Every binding is kept in the store.
class BindingRow : public Behaviour<BindingRow> {
public:
    static constexpr const char* kType = "BindingRow";
    static void describe(Describe<BindingRow>& d);

    int action = 0;
    std::vector<Handle<Text>> slotTexts;  // key 1, key 2, pad

    static constexpr int kPadSlot = 2;
    static constexpr const char* kNone = "-";
    // String table keys of what a slot says while it waits.
    static constexpr const char* kWaitingForKey = "settings.key.waiting_key";
    static constexpr const char* kWaitingForButton = "settings.key.waiting_button";

    // Waits for a key for `slot` 0 or 1, a gamepad button for slot 2.
    void listen(int slot);
    int waitingSlot() const { return waiting_; }

    void update() override;
    void onDisable() override;

private:
    int waiting_ = -1;
    long waitingFrom_ = 0;  // the frame the wait began: the press that began it binds nothing
};

}  // namespace kerb::game
