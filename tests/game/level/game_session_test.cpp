#include <gtest/gtest.h>

#include "game/level/energy_bar.h"
#include "game/level/g_manager.h"
#include "game/menu/menumanager.h"
#include "game/menu/my_audio_settings.h"
#include "platform/core/engine.h"

namespace kerb::game {
namespace {

// The hand-over flags and the other class-wide values are the session's: the components' accessors
// read and write the one GameSession of the running engine, scene loads keep it, and the next engine
// (the next test, the next headless run) starts from application start.
TEST(GameSession, TheClassWideValuesLiveInTheEnginesSessionAndSurviveSceneLoadsOnly) {
    {
        Engine engine;
        engine.registerScene(0, [](Engine&) {});
        G_manager::isSteering() = true;
        Menumanager::next() = true;
        MyAudioSettings::soundEffects() = 0;
        Energy_Bar::energybartimer() = 3.0f;
        G_manager::links().gameStorePage = "https://store.example/bus";
        EXPECT_TRUE(GameSession::current().isSteering);
        EXPECT_EQ(Menumanager::links().gameStorePage, "https://store.example/bus") << "the menu's links are the same";
        engine.loadScene(0);
        engine.frame(1.0f / 60.0f);
        EXPECT_TRUE(Menumanager::next()) << "a scene load keeps the session";
        engine.session().reset();
        EXPECT_FALSE(G_manager::isSteering());
        Menumanager::main() = true;
    }
    Engine engine;
    EXPECT_FALSE(G_manager::isSteering() || G_manager::isTilt() || G_manager::isButtons());
    EXPECT_FALSE(Menumanager::next() || Menumanager::main() || Menumanager::isLevelSelection());
    EXPECT_EQ(MyAudioSettings::soundEffects(), 1);
    EXPECT_EQ(MyAudioSettings::background(), 1);
    EXPECT_EQ(Energy_Bar::energybartimer(), 0.0f);
    EXPECT_EQ(G_manager::completionsThisRun(), 0);
    EXPECT_FALSE(G_manager::car());
    EXPECT_TRUE(G_manager::links().gameStorePage.empty());
    EXPECT_EQ(G_manager::feedback().subject, "FEEDBACK/SUGGESTION");
}

}  // namespace
}  // namespace kerb::game
