#pragma once
#include <string>
#include <vector>

#include "game/radar/radar_object.h"
#include "platform/content/settings.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace kerb {
class AudioSource;
class Image;
}  // namespace kerb

namespace kerb::game {

// The game's class-wide state in one place: what the menu and the gameplay scene hand each other, what
// the level's components share, and what the game takes from its settings at start. The engine owns it
// (in its session), so every engine, and with it every test and every headless run, starts from these
// defaults, and `engine.session().reset()` brings all of it back to them at once.
//
// The components keep their own names for these as accessors (G_manager::car(), Menumanager::next(), ...);
// read and write through those, this is only where the values live.
struct GameSession {
    // The session of the running engine.
    static GameSession& current();

    // ---- level flow (G_manager)
    Handle<GameObject> car;  // the player's bus of the running level
    // Control mode chosen in the menu. Only ever raised, so several can be set; see the level start.
    bool isSteering = false;
    bool isButtons = false;
    bool isTilt = false;
    int levelCount = 0;  // levels completed in this run
    // Outgoing addresses and the feedback e-mail, from the settings when the game starts. Without
    // settings the links are empty and open nothing. The menu's links are the same addresses.
    Settings::Links links;
    Settings::Feedback feedback{
        "", "FEEDBACK/SUGGESTION",
        "Please Enter your message here\n\n\n\n________\n\nPlease Do Not Modify This\n\nModel: {model}\n\nOS: {os}"
        "\n\n________"};
    float energybartimer = 0.0f;    // Energy_Bar: scaled seconds per unit of fuel, from the settings
    Handle<AudioSource> playsound;  // Water_collision: the splash, the last water trigger to run stores it

    // ---- menu hand-over (Menumanager)
    bool isLevelSelection = false;  // open the garage at once at menu start
    bool next = false;              // from the gameplay scene: open the garage
    bool main = false;              // from the gameplay scene: open the main menu

    // ---- sound service switches (MyAudioSettings): 1 = on
    int background = 1;
    int soundEffects = 1;

    // ---- stops
    Handle<Image> parkingGauge;  // Car_Parking: the gauge shared by every bay
    std::string mainCameraName;  // Character_Animation: the main camera's object name, from the settings

    // ---- traffic (Car_Instantiate): how many times the usual traffic the spawners keep, for benchmarks
    int trafficScale = 1;

    // ---- radar (MApRadar): the registry of marked objects, in registration order
    std::vector<RadarObject> radarobjects;

    // ---- advertising, from the settings when the game starts
    Settings::Ads ads;                       // AdSettings
    std::vector<std::string> promoLinks;     // Ad_Manager's cross-promotion addresses
};

}  // namespace kerb::game
