#include <gtest/gtest.h>

#include "game_session.h"
#include "platform/store/preference_store.h"
#include "program_run.h"

namespace kerb::app {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(KERB_SOURCE_DIR) / "tests" / "app" / "scripts";

// The whole game as a player goes through it, in two runs of the program on one store: claim, settings,
// all twelve levels in order with the autopilot, a bus bought and driven, the rating; then a restart
// that finds every bit of it kept. About two seconds.
TEST(WholeGame, PlaysThroughAllTwelveLevelsAndKeepsEverythingAcrossARestart) {
    test::TempFolder data;
    auto play = [&](const char* script) {
        return test::runProgram("--headless --script " + (kScripts / script).string() + " --data-dir " +
                                data.path().string());
    };
    test::ProgramRun game = play("whole_game.session");
    ASSERT_EQ(game.code, 0) << game.out << game.errors;
    test::ProgramRun restart = play("whole_game_after_restart.session");
    EXPECT_EQ(restart.code, 0) << restart.out << restart.errors;

    PreferenceStore store(data.path());
    EXPECT_EQ(store.readInt("LockLevel"), 12);
    EXPECT_EQ(store.readInt("12FirstTime"), 1);
}

}  // namespace
}  // namespace kerb::app
