#pragma once
#include <filesystem>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "app/game.h"
#include "app/level_watch.h"
#include "app/test_world.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "platform/core/log.h"
#include "platform/store/temp_folder.h"

namespace kerb::test {

// The game in this process, headless, with its preference store in a fresh temporary folder, playing
// content/'s scenes or the code-built test world.
class GameSession {
public:
    enum class World { Content, TestWorld };

    explicit GameSession(uint64_t seed = 1, World world = World::Content) {
        Log::clear();
        app::Game::Config config{KERB_SOURCE_DIR "/content", data.path(), true, seed};
        std::ostringstream errors;
        game = app::Game::create(config, errors);
        EXPECT_TRUE(game) << errors.str();
        if (game && world == World::TestWorld) {
            game->engine().registerScene(0, buildTestMenuScene);
            game->engine().registerScene(1, buildTestGameplayScene);
        }
    }

    // Loads the gameplay scene on `level` and runs 1/60 s frames until its objectives panel is up; with
    // `drive`, dismisses the panel and runs one more frame, so the clock runs and the bus is the player's.
    void startLevel(int level, bool drive = true) {
        Engine& engine = game->engine();
        game->store().writeInt(game::PrefKeys::LevelLoad, level);
        engine.loadScene(1);
        do engine.frame(1.0f / 60.0f);
        while (!app::LevelWatch::behindObjectives(*game::G_manager::Instance()));
        if (!drive) return;
        game::G_manager::Instance()->SkipObjectives();
        engine.frame(1.0f / 60.0f);
    }

    TempFolder data;
    std::unique_ptr<app::Game> game;
};

}  // namespace kerb::test
