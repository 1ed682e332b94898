#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/autopilot.h"
#include "app/level_recorder.h"
#include "app/level_watch.h"
#include "app/scripted_session.h"
#include "app/show_me.h"
#include "game/level/g_manager.h"
#include "game/stops/stop_score.h"
#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/store/preference_store.h"
#include "program_run.h"

namespace kerb::app {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(KERB_SOURCE_DIR) / "tests" / "app" / "scripts";

int runScript(test::GameSession& session, const std::string& text, std::string& output) {
    fs::path file = session.data.path() / "test.session";
    std::ofstream(file) << text;
    std::ostringstream out, errors;
    int code = runScriptFile(*session.game, file.string(), out, errors);
    output = out.str() + errors.str();
    return code;
}

std::string scriptText(const char* name) {
    std::ifstream in(kScripts / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "Show me" from the pause panel: the autopilot parks the bus at the first stop, which is served and
// scored as shown (no stars), then hands the controls back. The player finishes the level (here the
// script's own autopilot); the stops after it earn stars as usual, and the recorded run replays to the
// same result, "shown" and all.
TEST(ShowMeTest, ThePausePanelsButtonParksTheBusAtTheNextStopAndTheStopIsShown) {
    test::GameSession session;
    fs::path replay = session.data.path() / "shown.kreplay";
    std::string output;
    std::string script = scriptText("show_me.session") +
                         "autopilot on\nwait-until completed within 200\nautopilot off\nsave-replay " + replay.string() + "\n";
    ASSERT_EQ(runScript(session, script, output), 0) << output;

    Engine& engine = session.game->engine();
    EXPECT_FALSE(engine.system<ShowMe>()->driving()) << "the controls are handed back";
    const game::StopScore* score = game::G_manager::Instance()->gameObject().getComponent<game::StopScore>();
    ASSERT_NE(score, nullptr);
    ASSERT_EQ(score->cards().size(), 3u);
    EXPECT_TRUE(score->cards()[0].shown);
    EXPECT_EQ(score->cards()[0].stars, 0);
    EXPECT_LE(score->cards()[0].offset, 1.5f) << "parked in the bay";
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_FALSE(score->cards()[i].shown);
        EXPECT_GE(score->cards()[i].stars, 1);
    }
    const std::string& result = session.game->recorder().finished()->result;
    EXPECT_NE(result.find("\"stars\": 0, \"seconds\""), std::string::npos) << result;
    EXPECT_NE(result.find("\"shown\": true"), std::string::npos) << result;

    test::ProgramRun replayed = test::runProgram("--replay " + replay.string());
    EXPECT_EQ(replayed.code, 0) << replayed.errors;
    EXPECT_EQ(replayed.lastLine(), result);
}

// H asks too, while driving; the player touching a control takes the bus back at once, before the stop,
// and the stop is still the shown one. Behind the objectives or on the pause panel H does nothing.
TEST(ShowMeTest, TheKeyAsksAndAnyControlTakesTheBusBack) {
    test::GameSession session;
    Engine& engine = session.game->engine();
    InputSystem& input = *engine.system<InputSystem>();
    const ShowMe& showMe = *engine.system<ShowMe>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
    };
    auto tap = [&](Key key) {
        input.keyDown(key);
        frames(1);
        input.keyUp(key);
        frames(1);
    };
    session.game->store().writeInt("LevelLoad", 1);
    engine.loadScene(1);
    frames(60);
    game::G_manager& level = *game::G_manager::Instance();
    tap(Key::H);
    EXPECT_FALSE(showMe.driving()) << "behind the objectives";
    LevelWatch::dismissObjectives(engine, level);
    frames(1);
    level.Pause();
    tap(Key::H);
    EXPECT_FALSE(showMe.driving()) << "on the pause panel";
    level.Resume();
    tap(Key::H);
    frames(120);
    EXPECT_TRUE(showMe.driving());
    EXPECT_GT(input.axis("Vertical"), 0.0f) << "the autopilot drives";

    tap(Key::S);
    EXPECT_FALSE(showMe.driving());
    EXPECT_EQ(input.axis("Vertical"), 0.0f) << "nothing holds the pedal once handed back";
    const game::StopScore& score = *level.gameObject().getComponent<game::StopScore>();
    EXPECT_TRUE(score.cards().empty()) << "taken back before the stop";
    Autopilot driver(engine);
    for (int i = 0; i < 60 * 60 && score.cards().empty(); ++i) {
        frames(1);
        driver.drive();
    }
    ASSERT_EQ(score.cards().size(), 1u);
    EXPECT_TRUE(score.cards()[0].shown);
    EXPECT_EQ(engine.errorCount(), 0);
}

}  // namespace
}  // namespace kerb::app
