/*
 * Checks how the game layer is wired up before a level can run. One test fills an empty registry
 * through the three registration functions and looks up components, operations and fields by
 * string name. The other loads the settings file from the source tree, hands it to the level and
 * stops code, and compares what their class-wide accessors then return with the loaded values. The
 * engine must exist before those accessors are used, because its session holds the values.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/level/energy_bar.h"
#include "game/level/g_manager.h"
#include "game/level/level_components.h"
#include "game/stops/character_animation.h"
#include "game/stops/stops_components.h"
#include "game/vehicle/vehicle_components.h"
#include "platform/content/settings.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace kerb::game {
namespace {

TEST(GameComponentRegistration, EveryComponentIsRegisteredUnderItsOwnName) {
    TypeRegistry registry;
    registerGameLevelComponents(registry);
    registerGameStopsComponents(registry);
    registerGameVehicleComponents(registry);
    for (const char* name : {"G_manager", "LevelManager", "Finishpoint", "Water_collision", "Barrier", "Tunnel_camera",
                             "Energy_Bar", "Car_Parking", "BusStop", "Character_Animation", "Gm", "DropCharacter",
                             "Character_walk", "Idle_character", "CameraFollow", "followCar"})
        EXPECT_NE(registry.find(name), nullptr) << name;

    // What the level's controls may invoke, with or without an argument.
    const ComponentType& level = *registry.find("G_manager");
    // Pairs an operation name with the argument form it must be registered with; a control bound
    // to the wrong form would call it differently.
    struct Op {
        const char* name;
        bool takesInt;
    };
    for (Op op : {Op{"SkipObjectives", false}, Op{"Control_options", true}, Op{"Pause", false}, Op{"Resume", false},
                  Op{"Restart", false}, Op{"Mainmenu", false}, Op{"AdLink2", false}, Op{"AdLink3", false},
                  Op{"AdLink4", false}, Op{"Nextclick", false}, Op{"Notnow", false}, Op{"RateOptions", true},
                  Op{"RateUs", false}, Op{"SendEmail", false}}) {
        // A missing name ends the test here, since the next line reads through the pointer.
        const OperationInfo* info = level.operation(op.name);
        ASSERT_NE(info, nullptr) << op.name;
        EXPECT_EQ(info->takesInt, op.takesInt) << op.name;
    }
    for (const char* field : {"set_time", "timer", "cars", "levels", "charactors", "chase_cam", "miniMap", "radioMessage",
                              "stars", "objectives", "gearbtn"})
        EXPECT_NE(level.field(field), nullptr) << field;
    EXPECT_EQ(level.field("islevel_failed"), nullptr) << "run-time state is not a scene field";
}

TEST(GameComponentRegistration, TheGamesSettingsFillTheLinksTheFeedbackMailTheFuelDrainAndTheCameraName) {
    SettingsLoad loaded = Settings::load(std::string(KERB_SOURCE_DIR) + "/content/settings.json");
    ASSERT_TRUE(loaded.settings) << (loaded.errors.empty() ? "" : loaded.errors.front().message);
    Engine engine;  // whose session holds what the settings fill
    // Taken as a copy before the settings are applied, so the checks below compare the game's own
    // subject and body with what the settings put in their place.
    const Settings::Feedback builtIn = G_manager::feedback();
    useGameLevelSettings(*loaded.settings);
    useGameStopsSettings(*loaded.settings);
    EXPECT_EQ(G_manager::links().gameStorePage, loaded.settings->links().gameStorePage);
    EXPECT_EQ(G_manager::links().levelPromoPages.size(), 3u);
    EXPECT_EQ(G_manager::feedback().address, loaded.settings->feedback().address);
    EXPECT_EQ(G_manager::feedback().subject, builtIn.subject) << "the settings carry the game's own subject";
    EXPECT_EQ(G_manager::feedback().bodyFor("M", "O"), builtIn.bodyFor("M", "O")) << "and its own body";
    EXPECT_EQ(Energy_Bar::energybartimer(), loaded.settings->fuelDrainSeconds());
    EXPECT_EQ(Character_Animation::mainCameraName(), loaded.settings->mainCameraObject());
}

}  // namespace
}  // namespace kerb::game
