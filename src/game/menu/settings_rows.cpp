/*
 * Holds the table that defines the settings rows, and the lookups that read it. settingValue()
 * joins the table to the preference store: a stored value wins, and a key never written takes its
 * row's `absent` value. Section titles and key captions come back as string table keys rather than
 * finished text, so the caller still has to look them up.
 */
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

// Built on the first call and kept for the whole run, so pointers to its rows stay valid. The
// values after the key are, in order, absent, low, high and step; those left out take the struct's
// defaults, so a toggle ending in a lone 1 is on at 1, off at 0 and on until the player changes
// it. For a choice, `choices` must match the steps: 50, 100, 25 gives 50, 75 and 100, hence three
// texts.
const std::vector<SettingsRowEntry>& settingsRows() {
    // "Sound" and "Music" keep their meaning: 0 on, 1 off (so on is `high` = 0); the switches stay the
    // menu's, which also starts and stops the menu music.
    static const std::vector<SettingsRowEntry> rows = {
        {S::Audio, "settings.row.sound", K::Toggle, P::Sound, 0, 1, 0, 1, {}, {"switchSoundStatus"}},
        {S::Audio, "settings.row.music", K::Toggle, P::Music, 0, 1, 0, 1, {}, {"switchMusicStatus"}},
        {S::Audio, "settings.row.music_volume", K::Slider, P::MusicVolume, 100, 0, 100},
        {S::Audio, "settings.row.effects_volume", K::Slider, P::EffectsVolume, 100, 0, 100},
        {S::Audio, "settings.row.docking_beep", K::Choice, P::DockingBeep, P::kDockingBeepFirstLevel, 0, 2, 1,
         {"settings.off", "settings.on", "settings.row.docking_beep.level1"}},
        {S::Controls, "settings.row.control_mode", K::Choice, P::ControlMode, 0, 1, 3, 1,
         {"settings.row.control_mode.buttons", "settings.row.control_mode.tilt", "settings.row.control_mode.wheel"},
         {"Manual", "Tilt", "Steering"}},
        {S::Controls, "settings.row.tail_swing", K::Toggle, P::TailSwing, 1},
        {S::Controls, "settings.row.steer_speed", K::Choice, P::SteerSensitivity, 100, 50, 150, 50,
         {"settings.row.steer_speed.slow", "settings.row.steer_speed.normal", "settings.row.steer_speed.quick"}},
        {S::Controls, "settings.row.steer_curve", K::Choice, P::SteerCurve, 2, 1, 3, 1,
         {"settings.row.steer_curve.straight", "settings.row.steer_curve.gentle", "settings.row.steer_curve.gentlest"}},
        {S::Controls, "settings.row.tilt_sensitivity", K::Choice, P::TiltSensitivity, 100, 50, 150, 50,
         {"settings.row.tilt_sensitivity.low", "settings.row.tilt_sensitivity.normal", "settings.row.tilt_sensitivity.high"}},
        {S::Controls, "settings.row.tilt_dead_zone", K::Choice, P::TiltDeadZone, 3, 0, 6, 3,
         {"settings.row.tilt_dead_zone.none", "settings.row.tilt_dead_zone.small", "settings.row.tilt_dead_zone.large"}},
        // Held as the player likes to hold the device, straight ahead is where it is now.
        {S::Controls, "settings.row.calibrate_tilt", K::Action, P::TiltRest, 0, -900, 900, 1, {"settings.row.calibrate_tilt.now"}, {},
         &leanNow},
        {S::Graphics, "settings.row.shadows", K::Toggle, P::Shadows, 1},
        {S::Graphics, "settings.row.resolution", K::Choice, P::ResolutionScale, 100, 50, 100, 25,
         {"settings.row.resolution.50", "settings.row.resolution.75", "settings.row.resolution.100"}},
        {S::Graphics, "settings.row.frame_cap", K::Choice, P::FrameCap, 0, 0, 3, 1,
         {"settings.row.frame_cap.vsync", "settings.row.frame_cap.30", "settings.row.frame_cap.60", "settings.row.frame_cap.none"}},
        {S::Graphics, "settings.row.full_screen", K::Toggle, P::FullScreen, 0},
        {S::Graphics, "settings.row.low_detail", K::Toggle, P::LowDetail, 0},
        {S::Graphics, "settings.row.ghosts", K::Toggle, P::Ghosts, 1},
        {S::Accessibility, "settings.row.text_size", K::Choice, P::TextSize, 0, 0, 2, 1,
         {"settings.row.text_size.normal", "settings.row.text_size.large", "settings.row.text_size.largest"}},
        {S::Accessibility, "settings.row.subtitles", K::Toggle, P::Subtitles, 1},
    };
    return rows;
}

std::string_view sectionTitle(SettingsSection section) {
    // Has no default case, so a compiler can warn when a new section is left without a title.
    switch (section) {
        case S::Audio: return "settings.audio";
        case S::Controls: return "settings.controls";
        case S::Graphics: return "settings.graphics";
        case S::Accessibility: return "settings.accessibility";
        case S::Keys: return "settings.keys";
    }
    // Reached only by a number cast to the enum that names no section.
    return "";
}

std::string_view bindingLabel(int action) {
    // Indexed by the action's number, so the order here must follow the Action enum.
    static constexpr std::string_view labels[] = {"settings.key.throttle",   "settings.key.brake",       "settings.key.steer_right",
                                                  "settings.key.steer_left", "settings.key.hand_brake", "settings.key.change_view",
                                                  "settings.key.pause"};
    // Stops the build when an action is added or removed without its caption; it can't notice two
    // captions swapped.
    static_assert(std::size(labels) == size_t(Action::Count));
    // Both ends are checked before indexing, so a negative number or one from Count upwards gives
    // an empty caption.
    return action >= 0 && action < int(Action::Count) ? labels[action] : "";
}

int settingValue(const PreferenceStore& store, std::string_view key) {
    const auto& rows = settingsRows();
    auto row = std::find_if(rows.begin(), rows.end(), [&](const SettingsRowEntry& r) { return r.key == key; });
    // Asks hasKey() instead of judging by the value read, because 0 is a real setting: a music
    // volume stored as 0 stays 0, while one never stored reads 100. A key without a row skips the
    // `absent` value and goes straight to the store.
    return row != rows.end() && !store.hasKey(key) ? row->absent : store.readInt(key);
}

}  // namespace kerb::game
