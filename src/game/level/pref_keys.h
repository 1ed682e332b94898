#pragma once
#include <array>
#include <climits>
#include <map>
#include <string>
#include <string_view>

#include "game/level/level_table.h"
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

// The settings page (each with its values where its row is, game/menu/settings_rows.cpp).
inline constexpr std::string_view MusicVolume = "MusicVolume";          // 0..100 percent
inline constexpr std::string_view EffectsVolume = "EffectsVolume";      // 0..100 percent
inline constexpr std::string_view Shadows = "Shadows";                  // 1 on, 0 off
inline constexpr std::string_view ResolutionScale = "ResolutionScale";  // 50..100 percent of the window's pixels
inline constexpr std::string_view FrameCap = "FrameCap";                // 0 display-paced, 1 30 fps, 2 60 fps, 3 none
inline constexpr std::string_view FullScreen = "FullScreen";            // 1 full screen, 0 a window
inline constexpr std::string_view TextSize = "TextSize";                // 0 normal, 1 large, 2 largest
inline constexpr std::string_view Subtitles = "Subtitles";              // 1 the radio messages are written out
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
                                                                          {std::string(ResolutionScale), {50, 100}},
                                                                          {std::string(FrameCap), {0, 3}},
                                                                          {std::string(FullScreen), {0, 1}},
                                                                          {std::string(TextSize), {0, 2}},
                                                                          {std::string(Subtitles), {0, 1}},
                                                                          {std::string(WindowWidth), {0, 16384}},
                                                                          {std::string(WindowHeight), {0, 16384}},
                                                                          {std::string(TailSwing), {0, 1}}};
    for (int n = 1; n <= kLevels; ++n) {
        ranges[BestCoins(n)] = {0, INT_MAX};
        ranges[BestStars(n)] = {0, kMostStars};
    }
    return ranges;
}

}  // namespace PrefKeys
}  // namespace kerb::game
