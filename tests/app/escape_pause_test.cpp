#include <gtest/gtest.h>

#include "app/player_input.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game_session.h"
#include "platform/input/input_system.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

TEST(EscapeInALevel, PausesThenResumes) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    InputSystem& input = *engine.system<InputSystem>();
    session.game->store().writeInt(game::PrefKeys::LevelLoad, 1);
    engine.loadScene(1);
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60.0f);
    game::G_manager& level = *game::G_manager::Instance();
    level.SkipObjectives();
    engine.frame(1.0f / 60.0f);
    auto escape = [&] {
        input.keyDown(Key::Escape);
        engine.frame(1.0f / 60.0f);
        PlayerInput::answerEscape(engine, input);
        input.keyUp(Key::Escape);
        engine.frame(1.0f / 60.0f);
        PlayerInput::answerEscape(engine, input);
    };
    escape();
    EXPECT_TRUE(level.levelpause_panel->activeInHierarchy());
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.0001f);
    escape();
    EXPECT_FALSE(level.levelpause_panel->activeInHierarchy());
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 1.0f);
    EXPECT_EQ(engine.errorCount(), 0);
}

}  // namespace
}  // namespace kerb::app
