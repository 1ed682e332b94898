#include "game/menu/settings_rows.h"

#include <algorithm>

#include "game/level/pref_keys.h"

namespace kerb::game {

using S = SettingsSection;
using K = SettingKind;
namespace P = PrefKeys;

const std::vector<SettingsRowSpec>& settingsRows() {
    // "Sound" and "Music" keep their meaning: 0 on, 1 off (so on is `high` = 0); the switches stay the
    // menu's, which also starts and stops the menu music.
    static const std::vector<SettingsRowSpec> rows = {
        {S::Audio, "SOUND", K::Toggle, P::Sound, 0, 1, 0, 1, {}, {"switchSoundStatus"}},
        {S::Audio, "MUSIC", K::Toggle, P::Music, 0, 1, 0, 1, {}, {"switchMusicStatus"}},
        {S::Audio, "MUSIC VOLUME", K::Slider, P::MusicVolume, 100, 0, 100},
        {S::Audio, "EFFECTS VOLUME", K::Slider, P::EffectsVolume, 100, 0, 100},
        {S::Audio, "DOCKING BEEPS", K::Choice, P::DockingBeep, P::kDockingBeepFirstLevel, 0, 2, 1, {"OFF", "ON", "LEVEL 1"}},
        {S::Controls, "CONTROLS", K::Choice, P::ControlMode, 0, 1, 3, 1, {"BUTTONS", "TILT", "WHEEL"}, {"Manual", "Tilt", "Steering"}},
        {S::Controls, "TAIL SWING", K::Toggle, P::TailSwing, 1},
        {S::Graphics, "SHADOWS", K::Toggle, P::Shadows, 1},
        {S::Graphics, "RESOLUTION", K::Choice, P::ResolutionScale, 100, 50, 100, 25, {"50%", "75%", "100%"}},
        {S::Graphics, "FRAME RATE", K::Choice, P::FrameCap, 0, 0, 3, 1, {"VSYNC", "30", "60", "NO CAP"}},
        {S::Graphics, "FULL SCREEN", K::Toggle, P::FullScreen, 0},
        {S::Accessibility, "TEXT SIZE", K::Choice, P::TextSize, 0, 0, 2, 1, {"NORMAL", "LARGE", "LARGEST"}},
        {S::Accessibility, "SUBTITLES", K::Toggle, P::Subtitles, 1},
    };
    return rows;
}

std::string_view sectionTitle(SettingsSection section) {
    switch (section) {
        case S::Audio: return "AUDIO";
        case S::Controls: return "CONTROLS";
        case S::Graphics: return "GRAPHICS";
        case S::Accessibility: return "ACCESSIBILITY";
    }
    return "";
}

int settingValue(const PreferenceStore& store, std::string_view key) {
    const auto& rows = settingsRows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const SettingsRowSpec& r) { return r.key == key; });
    return row != rows.end() && !store.hasKey(key) ? row->absent : store.readInt(key);
}

}  // namespace kerb::game
