#include "game/menu/settings_rows.h"

#include <algorithm>

#include "game/level/pref_keys.h"
#include "game/menu/control_settings.h"
#include "platform/core/engine.h"

namespace kerb::game {

using S = SettingsSection;
using K = SettingKind;
namespace P = PrefKeys;

namespace {

// The device's lean now, as the calibration stores it; 0 without input.
int leanNow(const Engine& engine) {
    const InputSystem* input = engine.system<InputSystem>();
    return input ? tiltRestNow(*input) : 0;
}

}  // namespace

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
        {S::Controls, "STEERING SPEED", K::Choice, P::SteerSensitivity, 100, 50, 150, 50, {"SLOW", "NORMAL", "QUICK"}},
        {S::Controls, "STEERING CURVE", K::Choice, P::SteerCurve, 2, 1, 3, 1, {"STRAIGHT", "GENTLE", "GENTLEST"}},
        {S::Controls, "TILT SENSITIVITY", K::Choice, P::TiltSensitivity, 100, 50, 150, 50, {"LOW", "NORMAL", "HIGH"}},
        {S::Controls, "TILT DEAD ZONE", K::Choice, P::TiltDeadZone, 3, 0, 6, 3, {"NONE", "SMALL", "LARGE"}},
        // Held as the player likes to hold the device, straight ahead is where it is now.
        {S::Controls, "CALIBRATE TILT", K::Action, P::TiltRest, 0, -900, 900, 1, {"CALIBRATE NOW"}, {}, &leanNow},
        {S::Graphics, "SHADOWS", K::Toggle, P::Shadows, 1},
        {S::Graphics, "RESOLUTION", K::Choice, P::ResolutionScale, 100, 50, 100, 25, {"50%", "75%", "100%"}},
        {S::Graphics, "FRAME RATE", K::Choice, P::FrameCap, 0, 0, 3, 1, {"VSYNC", "30", "60", "NO CAP"}},
        {S::Graphics, "FULL SCREEN", K::Toggle, P::FullScreen, 0},
        {S::Graphics, "GHOST BUS", K::Toggle, P::Ghosts, 1},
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
        case S::Keys: return "KEYS";
    }
    return "";
}

std::string_view bindingLabel(int action) {
    static constexpr std::string_view labels[] = {"THROTTLE",   "BRAKE",       "STEER RIGHT", "STEER LEFT",
                                                  "HAND BRAKE", "CHANGE VIEW", "PAUSE"};
    static_assert(std::size(labels) == size_t(Action::Count));
    return action >= 0 && action < int(Action::Count) ? labels[action] : "";
}

int settingValue(const PreferenceStore& store, std::string_view key) {
    const auto& rows = settingsRows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const SettingsRowSpec& r) { return r.key == key; });
    return row != rows.end() && !store.hasKey(key) ? row->absent : store.readInt(key);
}

}  // namespace kerb::game
