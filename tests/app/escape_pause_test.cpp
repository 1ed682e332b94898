/*
 * Plays the gameplay scene headless to check how pausing reaches the panel, the clock and the
 * keyboard focus. Each test writes its preferences before loading the scene, runs a few frames,
 * then dismisses the objectives so that driving begins. From there one test goes through
 * PlayerInput as a key press would, while the other calls Pause on the level itself.
 */
#include <gtest/gtest.h>

#include "app/player_input.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game_session.h"
#include "platform/input/input_system.h"
#include "platform/store/preference_store.h"
#include "platform/ui/ui_system.h"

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
    // One full press: down, a frame, an answer, up, a frame, an answer. The second answer must
    // change nothing, or a single press would pause and resume at once and the first check below
    // would fail.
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
    // Paused time crawls rather than stops: a frame of 1/60 s advances the scaled clock by under
    // two microseconds.
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.0001f);
    escape();
    EXPECT_FALSE(level.levelpause_panel->activeInHierarchy());
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 1.0f);
    EXPECT_EQ(engine.errorCount(), 0);
}

// Driving with the keys, the arrows steer and nothing on the driving screen takes the focus; paused,
// the pause panel's first button has it.
TEST(EscapeInALevel, TheDrivingScreenTakesNoFocusAndThePausePanelDoes) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    InputSystem& input = *engine.system<InputSystem>();
    session.game->store().writeInt(game::PrefKeys::LevelLoad, 1);
    session.game->store().writeInt(game::PrefKeys::ControlMode, 1);  // chosen: no choice panel
    engine.loadScene(1);
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60.0f);
    game::G_manager& level = *game::G_manager::Instance();
    level.SkipObjectives();
    input.keyDown(Key::Up);
    for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60.0f);
    const UiFocus& focus = engine.system<UiSystem>()->focus();
    EXPECT_TRUE(focus.shown());
    // The message dereferences current(), which holds because it is evaluated when the check
    // fails, that is, when something has the focus.
    EXPECT_EQ(focus.current(), nullptr) << focus.current()->path();
    input.keyUp(Key::Up);
    level.Pause();
    engine.frame(1.0f / 60.0f);
    ASSERT_NE(focus.current(), nullptr);
    EXPECT_EQ(focus.current()->name(), "Resume");
}

}  // namespace
}  // namespace kerb::app
