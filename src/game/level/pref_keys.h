#pragma once
#include <array>
#include <climits>
#include <map>
#include <string>
#include <string_view>

#include "game/level/level_table.h"
#include "platform/input/input_system.h"
#include "platform/store/preference_store.h"

namespace kerb::game {

// Every key of the preference store that the game reads or writes. All values are 32-bit integers; a
// key never written reads 0. Marker keys are only tested for presence and are always written as 1.
namespace PrefKeys {

// Progress and purchases.
inline constexpr std::string_view Cash = "Cash";                        // the player's balance
inline constexpr std::string_view LockLevel = "LockLevel";              // last level completed for the first time, 0..12
inline constexpr std::string_view LevelLoad = "LevelLoad";              // the level chosen in the level list, 1..12
inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";  // the chosen bus, 0..3
inline constexpr std::string_view Score = "Score";                      // written 0 when a level starts

// First-run state and rating.
inline constexpr std::string_view FirstTime = "FirstTime";        // marker: the menu has started before
inline constexpr std::string_view claimcar = "claimcar";          // 1: the starting cash was claimed
inline constexpr std::string_view get_claim = "get_claim";        // 1, written with "claimcar"
inline constexpr std::string_view ratenow = "ratenow";            // 1: rated or feedback sent; no more rate-us offers
inline constexpr std::string_view RateCarFirst = "RateCarFirst";  // marker: the in-level rating has acted once

// Sound settings of the menu and the level flow: 0 = on, 1 = off.
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";
// Sound settings of the sound manager: 1 = on, 0 = off.
inline constexpr std::string_view SFX = "SFX";
inline constexpr std::string_view BackgroundSound = "BackgroundSound";
// The control mode last chosen in the menu's settings, numbered as the in-level choice numbers them:
// 1 buttons, 2 tilt, 3 steering wheel. Absent: never chosen.
inline constexpr std::string_view ControlMode = "ControlMode";
// The docking beeps near a bay: 1 on, 0 off, 2 in level 1 only (what a key never written means).
inline constexpr std::string_view DockingBeep = "DockingBeep";
inline constexpr int kDockingBeepFirstLevel = 2;
// The tail swing band on the road in slow turns: 1 on, 0 off; never set, it shows.
inline constexpr std::string_view TailSwing = "TailSwing";
// The ghost of the level's best run driving beside the bus: 1 on, 0 off; never set, on.
inline constexpr std::string_view Ghosts = "Ghosts";

// The settings page (each with its values where its row is, game/menu/settings_rows.cpp).
inline constexpr std::string_view MusicVolume = "MusicVolume";          // 0..100 percent
inline constexpr std::string_view EffectsVolume = "EffectsVolume";      // 0..100 percent
inline constexpr std::string_view Shadows = "Shadows";                  // 1 on, 0 off
inline constexpr std::string_view LowDetail = "LowDetail";              // 1 on (for weak devices), 0 off
inline constexpr std::string_view ResolutionScale = "ResolutionScale";  // 50..100 percent of the window's pixels
inline constexpr std::string_view FrameCap = "FrameCap";                // 0 display-paced, 1 30 fps, 2 60 fps, 3 none
inline constexpr std::string_view FullScreen = "FullScreen";            // 1 full screen, 0 a window
inline constexpr std::string_view TextSize = "TextSize";                // 0 normal, 1 large, 2 largest
inline constexpr std::string_view Subtitles = "Subtitles";              // 1 the radio messages are written out
// How the controls feel (settings page, controls section).
inline constexpr std::string_view SteerSensitivity = "SteerSensitivity";  // 50..150 percent of the keys' steering speed
inline constexpr std::string_view SteerCurve = "SteerCurve";              // 1 straight .. 3 gentlest start
inline constexpr std::string_view TiltSensitivity = "TiltSensitivity";    // 50..150 percent
inline constexpr std::string_view TiltDeadZone = "TiltDeadZone";          // degrees
inline constexpr std::string_view TiltRest = "TiltRest";                  // the calibrated straight ahead, tenths of a degree
// Bindings, by action name ("Throttle", "Pause" ...): "KeyThrottle1", "KeyThrottle2" hold a key's code
// (its USB HID usage, 0 none), "PadThrottle" a gamepad button's number + 1 (0 none). Absent: the default.
inline std::string KeyBinding(std::string_view action, int slot) {
    return "Key" + std::string(action) + std::to_string(slot + 1);
}
inline std::string PadBinding(std::string_view action) { return "Pad" + std::string(action); }
// The window's size when last changed, in the window system's units.
inline constexpr std::string_view WindowWidth = "WindowWidth";
inline constexpr std::string_view WindowHeight = "WindowHeight";

// First-completion markers, index n - 1 for level n.
inline constexpr std::array<std::string_view, kLevels> FirstCompletion = {
    "oneFirstTime",   "secondFirstTime", "thirdFirstTime",   "forthFirstTime", "fifthFirstTime", "sixthFirstTime",
    "seventhFirstTime", "eightFirstTime", "ninthFirstTime", "tenthFirstTime", "11FirstTime",    "12FirstTime",
};

// "Vehicle 1" .. "Vehicle 3": 1 once that bus is bought. Bus 0 has no key; it is always owned.
inline std::string Vehicle(int bus) { return "Vehicle " + std::to_string(bus); }

// "BestCoins1" .. "BestCoins12": the most coins taken in one run of that level.
inline std::string BestCoins(int level) { return "BestCoins" + std::to_string(level); }
// "BestStars1" .. "BestStars12": the most stars one completion of that level earned, 0..3.
inline std::string BestStars(int level) { return "BestStars" + std::to_string(level); }
inline constexpr int kMostStars = 3;

// What the numeric keys may hold; the store reads anything else in a file as the nearest valid value.
// (The sound keys are left as stored: every rule that reads them already treats any non-zero as off.)
inline std::map<std::string, PreferenceStore::ValueRange, std::less<>> valueRanges() {
    std::map<std::string, PreferenceStore::ValueRange, std::less<>> ranges{{std::string(Cash), {0, INT_MAX}},
                                                                          {std::string(LockLevel), {0, kLevels}},
                                                                          {std::string(LevelLoad), {0, kLevels}},
                                                                          {std::string(SelectedVehicle), {0, kBuses - 1}},
                                                                          {std::string(DockingBeep), {0, kDockingBeepFirstLevel}},
                                                                          {std::string(MusicVolume), {0, 100}},
                                                                          {std::string(EffectsVolume), {0, 100}},
                                                                          {std::string(Shadows), {0, 1}},
                                                                          {std::string(LowDetail), {0, 1}},
                                                                          {std::string(ResolutionScale), {50, 100}},
                                                                          {std::string(FrameCap), {0, 3}},
                                                                          {std::string(FullScreen), {0, 1}},
                                                                          {std::string(TextSize), {0, 2}},
                                                                          {std::string(Subtitles), {0, 1}},
                                                                          {std::string(WindowWidth), {0, 16384}},
                                                                          {std::string(WindowHeight), {0, 16384}},
                                                                          {std::string(TailSwing), {0, 1}},
                                                                          {std::string(SteerSensitivity), {50, 150}},
                                                                          {std::string(SteerCurve), {1, 3}},
                                                                          {std::string(TiltSensitivity), {50, 150}},
                                                                          {std::string(TiltDeadZone), {0, 10}},
                                                                          {std::string(TiltRest), {-900, 900}},
                                                                          {std::string(Ghosts), {0, 1}}};
    for (int a = 0; a < int(Action::Count); ++a) {
        for (int slot = 0; slot < InputSystem::kKeySlots; ++slot) ranges[KeyBinding(actionName(Action(a)), slot)] = {0, 1023};
        ranges[PadBinding(actionName(Action(a)))] = {0, int(PadButton::Count)};
    }
    for (int n = 1; n <= kLevels; ++n) {
        ranges[BestCoins(n)] = {0, INT_MAX};
        ranges[BestStars(n)] = {0, kMostStars};
    }
    return ranges;
}

}  // namespace PrefKeys
}  // namespace kerb::game
