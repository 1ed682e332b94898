#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/preference_store.h"

namespace kerb {
class Engine;
}

namespace kerb::game {

// The rows of the settings page, one line of the table in settings_rows.cpp each. The menu scene's
// generator lays them out in their sections; a SettingsRow on each shows and changes its value.
// The keys section holds no rows of the table: its lines are the bindings (BindingRow), one per action.
enum class SettingsSection { Audio, Controls, Graphics, Accessibility, Keys };
inline constexpr int kSettingsSections = 5;

enum class SettingKind {
    Toggle,  // one button that switches between `on` and `off`
    Choice,  // one button per value, `low`, `low` + `step`, ... (as many as `choices`)
    Slider,  // dragged from `low` to `high`
    Action,  // one button (`choices`' one text) that stores what `sample` reads now
};

struct SettingsRowEntry {
    SettingsSection section;
    std::string label;  // its key in the string table, as are the choices'
    SettingKind kind;
    std::string_view key;  // in the preference store
    int absent;            // what a key never written means
    int low = 0, high = 1, step = 1;  // Choice and Slider values; a Toggle is on at `high`, off at `low`
    std::vector<std::string> choices = {};
    // Menu operations the row's buttons call instead of writing the key themselves (the sound and music
    // switches, the control mode): one for a Toggle, one per choice.
    std::vector<std::string> menuOperations = {};
    int (*sample)(const Engine&) = nullptr;  // an Action's
};

const std::vector<SettingsRowEntry>& settingsRows();
// The string table key of the section's title.
std::string_view sectionTitle(SettingsSection section);
// The caption of the keys section's line for the input's action number `action` ("THROTTLE" ...).
std::string_view bindingLabel(int action);

// The stored value of a settings row's key, or what its row says an absent key means; a key without a
// row reads as the store has it.
int settingValue(const PreferenceStore& store, std::string_view key);

}  // namespace kerb::game
