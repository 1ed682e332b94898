#pragma once
#include <filesystem>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "app/game.h"
#include "app/test_world.h"
#include "platform/core/log.h"
#include "platform/store/temp_folder.h"

namespace kerb::test {

// The game in this process, headless, with its preference store in a fresh temporary folder. Its scenes
// are content/'s once content/ has them, else the code-built test world.
class GameSession {
public:
    enum class World { Content, TestWorld };

    // World::Content takes content/'s scenes when they load; World::TestWorld always the code-built ones.
    explicit GameSession(uint64_t seed = 1, World world = World::Content) {
        bool real = world == World::Content && realContent();
        Log::clear();
        app::Game::Config config{KERB_SOURCE_DIR "/content", data.path(), true, seed};
        std::ostringstream errors;
        game = app::Game::create(config, errors);
        EXPECT_TRUE(game) << errors.str();
        if (game && !real) {
            game->engine().registerScene(0, buildTestMenuScene);
            game->engine().registerScene(1, buildTestGameplayScene);
        }
    }

    // Whether content/ has both scenes and they load (checked once; the check leaves its lines in the log).
    static bool realContent() {
        static const bool loads = [] {
            std::filesystem::path scenes = std::filesystem::path(KERB_SOURCE_DIR) / "content" / "scenes";
            if (!std::filesystem::exists(scenes / "gameplay.json") || !std::filesystem::exists(scenes / "menu.json"))
                return false;
            TempFolder scratch;
            std::ostringstream errors;
            auto probe = app::Game::create({KERB_SOURCE_DIR "/content", scratch.path(), true, 1}, errors);
            if (!probe) return false;
            Engine& engine = probe->engine();
            for (int scene : {0, 1}) {
                engine.loadScene(scene);
                engine.frame(1.0f / 60.0f);
                if (engine.activeScene() != scene || engine.roots().empty()) return false;
            }
            for (const std::string& line : Log::lines())
                if (line.starts_with("scene not loaded")) return false;
            return true;
        }();
        return loads;
    }

    TempFolder data;
    std::unique_ptr<app::Game> game;
};

}  // namespace kerb::test
