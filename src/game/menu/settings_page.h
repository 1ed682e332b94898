#pragma once
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb::game {

// The settings page's sections (audio, controls, graphics, accessibility), one shown at a time under
// its tab; the tab of the shown one is marked.
class SettingsPage : public Behaviour<SettingsPage> {
public:
    static constexpr const char* kType = "SettingsPage";
    static void describe(Describe<SettingsPage>& d);

    std::vector<Handle<GameObject>> sections;
    std::vector<Handle<GameObject>> tabMarks;  // one per section

    void showSection(int section);
};

}  // namespace kerb::game
