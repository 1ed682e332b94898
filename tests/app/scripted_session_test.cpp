#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/scripted_session.h"
#include "game/level/pref_keys.h"
#include "game_session.h"
#include "program_run.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(KERB_SOURCE_DIR) / "tests" / "app" / "scripts";

struct Outcome {
    int code;
    std::string out, errors;
};

Outcome runScript(test::GameSession& session, const std::filesystem::path& file) {
    std::ostringstream out, errors;
    int code = runScriptFile(*session.game, file.string(), out, errors);
    return {code, out.str(), errors.str()};
}

Outcome runText(test::GameSession& session, const std::string& text) {
    std::filesystem::path file = session.data.path() / "test.session";
    std::ofstream(file) << text;
    return runScript(session, file);
}

void expectFirstRunSaved(const PreferenceStore& store) {
    EXPECT_EQ(store.readInt(game::PrefKeys::Cash), 600);
    EXPECT_EQ(store.readInt(game::PrefKeys::LockLevel), 1);
    EXPECT_EQ(store.readInt("oneFirstTime"), 1);
}

// A first run: the level's completion shows the complete panel (the rate-us panel takes its place only
// on every second completion in a run of the game), which leads back to the garage.
TEST(ScriptedSessionTest, AFirstRunEndsBackInTheGarageWithTheRewardAndTheNextLevelOpen) {
    const std::filesystem::path script = kScripts / "first_run.session";
    test::TempFolder data;
    test::ProgramRun r = test::runProgram("--headless --script " + script.string() + " --data-dir " + data.path().string());
    ASSERT_EQ(r.code, 0) << r.out << r.errors;
    expectFirstRunSaved(PreferenceStore(data.path()));
}

// The player is told in the menu when this run's progress cannot be saved, and only then.
TEST(ScriptedSessionTest, TheMenuSaysWhenProgressWillNotBeSaved) {
    for (bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "saving" : "not saving");
        test::TempFolder data, elsewhere;
        // A link in place of the save file is refused, whoever runs the game: the run plays on unsaved.
        if (!saving)
            std::filesystem::create_symlink(elsewhere.path() / "prefs.sqlite", data.path() / PreferenceStore::kFileName);
        const std::filesystem::path script = elsewhere.path() / "notice.session";
        std::ofstream(script) << "wait 0.2\nexpect " << (saving ? "inactive" : "active") << " Menumanager.saveNotice\n";
        test::ProgramRun r = test::runProgram("--headless --script " + script.string() + " --data-dir " + data.path().string());
        EXPECT_EQ(r.code, 0) << r.out << r.errors;
        if (!saving) {
            EXPECT_NE(r.errors.find("cannot save to " + (data.path() / PreferenceStore::kFileName).string()), std::string::npos) << r.errors;
            EXPECT_NE(r.errors.find("progress will not be saved"), std::string::npos) << r.errors;
        }
    }
}

TEST(ScriptedSessionTest, PauseResumeRestartAndBackToTheMenu) {
    test::GameSession session;
    Outcome o = runScript(session, kScripts / "pause_restart.session");
    EXPECT_EQ(o.code, 0) << o.errors;
    EXPECT_NE(o.out.find("every expectation held"), std::string::npos) << o.out;
}

TEST(ScriptedSessionTest, AStopParkedBadlyEarnsFewerStarsThanOneParkedWell) {
    test::GameSession session;
    Outcome o = runScript(session, kScripts / "parking_bad_then_good.session");
    EXPECT_EQ(o.code, 0) << o.errors;
}

TEST(ScriptedSessionTest, EscapePausesAsInTheWindowAndClosesAFullScreenAdvertisement) {
    test::GameSession session;
    Outcome o = runScript(session, kScripts / "escape_and_ads.session");
    EXPECT_EQ(o.code, 0) << o.errors;
}

TEST(ScriptedSessionTest, StartPressedDuringTheLoadLeavesTheLevelRunning) {
    test::GameSession session;
    Outcome o = runScript(session, kScripts / "start_during_load.session");
    EXPECT_EQ(o.code, 0) << o.errors;
}

// Subtitles are on unless switched off: the radio's first message, ten seconds in, is written out while it
// plays, and the words go when it ends (the longest message is 5.5 s).
TEST(ScriptedSessionTest, TheRadioMessagesAreWrittenOutWhileTheyPlay) {
    test::GameSession session;
    Outcome o = runText(session, "level 1\nclick G_manager.SkipObjectives\nwait 9.8\nexpect inactive /Canvas/Subtitle\n"
                                 "wait 0.4\nexpect active /Canvas/Subtitle\nwait 6\nexpect inactive /Canvas/Subtitle\n");
    EXPECT_EQ(o.code, 0) << o.errors;
}

TEST(ScriptedSessionTest, AFailedExpectationEndsTheRunWithItsLine) {
    test::GameSession session;
    Outcome o = runText(session, "# a fresh store holds no cash\nwait 0.5\nexpect store Cash 600\nexpect store Cash 0\n");
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.errors.find("test.session:3: expected the store to hold 600 under \"Cash\": it holds 0"), std::string::npos)
        << o.errors;
}

TEST(ScriptedSessionTest, AClickReachesOnlyAShownButton) {
    struct Case {
        const char* script;
        const char* says;  // in the failure message
    };
    const Case cases[] = {
        // The garage is not open yet.
        {"click Menumanager.planeselection(2)\n", "no shown button calls Menumanager.planeselection(2)"},
        {"click /Nowhere/Button\n", "there is no object /Nowhere/Button"},
        {"click Menumanager.mainmenu\n", "is not a button"},
        {"wait-until scene 1 within 2\n", "waited 2 s for scene 1: scene 0 is running"},
        // The settings page is not open: its sliders are hidden.
        {"drag /Canvas/Settings/Audio/MusicVolume/Slider 0.5 0.1\n", "/Canvas/Settings/Audio/MusicVolume/Slider is hidden"},
        {"expect text /Canvas/MainMenu/Title KERBSIDE\nexpect text /Canvas/MainMenu/Title Kerbside\n",
         "test.session:4: expected /Canvas/MainMenu/Title to read \"Kerbside\": /Canvas/MainMenu/Title reads \"KERBSIDE\""},
    };
    for (const Case& c : cases) {
        test::GameSession session;
        Outcome o = runText(session, "click Menumanager.claim_car\nwait 1.5\n" + std::string(c.script));
        EXPECT_EQ(o.code, 1) << c.script;
        EXPECT_NE(o.errors.find(c.says), std::string::npos) << c.script << o.errors;
    }
}

// Only the lock overlay keeps a locked level from being started: a press on it must not reach the
// level's button.
TEST(ScriptedSessionTest, ALockedLevelCannotBeStartedFromTheLevelList) {
    test::GameSession session;
    Outcome o = runText(session,
                        "click Menumanager.claim_car\nwait 1.5\nclick Menumanager.Play\nclick Menumanager.planeselection(2)\n"
                        "expect store LockLevel 0\nclick Menumanager.levelselection(1)\n");
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.errors.find("test.session:6: cannot click Menumanager.levelselection(1)"), std::string::npos) << o.errors;
    EXPECT_EQ(session.game->store().readInt(game::PrefKeys::LevelLoad), 0);
}

TEST(ScriptedSessionTest, EveryUnreadableLineIsListedWithItsPlace) {
    const std::string text =
        "wait 1\n"
        "jump 3\n"
        "axis Sideways 1\n"
        "axis Vertical 2 for 1\n"
        "key F1\n"
        "expect store Cash lots\n"
        "wait-until panel\n"
        "print \"not closed\n"
        "level 13\n"
        "autopilot maybe\n"
        "drag /Canvas/Slider 1.5 0\n"
        "drag /Canvas/Slider 0\n"
        "expect text /Canvas/Title\n";
    std::vector<std::string> problems;
    EXPECT_FALSE(SessionScript::parse(text, "bad.session", problems));
    ASSERT_EQ(problems.size(), 12u);
    for (size_t i = 0; i < problems.size(); ++i)
        EXPECT_TRUE(problems[i].starts_with("bad.session:" + std::to_string(i + 2) + ": ")) << problems[i];

    test::GameSession session;
    EXPECT_EQ(runText(session, text).code, 2);
}

TEST(ScriptedSessionTest, ReadsQuotesCommentsAndTimes) {
    std::vector<std::string> problems;
    std::optional<SessionScript> s = SessionScript::parse(
        "  # nothing\n\nexpect log \"level \\\"one\\\"\"  # done\naxis Horizontal -0.5 for 2.5\nwait-until failed within 30\n",
        "ok.session", problems);
    ASSERT_TRUE(s) << problems.front();
    ASSERT_EQ(s->commands().size(), 3u);
    EXPECT_EQ(s->commands()[0].condition.text, "level \"one\"");
    EXPECT_EQ(s->commands()[0].line, 3);
    EXPECT_FLOAT_EQ(s->commands()[1].value, -0.5f);
    EXPECT_TRUE(s->commands()[1].timed);
    EXPECT_DOUBLE_EQ(s->commands()[1].seconds, 2.5);
    EXPECT_EQ(s->commands()[2].condition.kind, ScriptCondition::Kind::Failed);
    EXPECT_DOUBLE_EQ(s->commands()[2].seconds, 30.0);
}

// A time of 0 runs no frame at all (a wait that runs no time, a condition checked once, a hold let go at
// once); a time longer than a command may run is refused when the script is read.
TEST(ScriptedSessionTest, ZeroTimesRunNoFrameAndTimesHaveAnUpperBound) {
    test::GameSession session;
    double before = -1.0;
    {
        std::ofstream(session.data.path() / "zero.session")
            << "wait 0\naxis Vertical 1 for 0\nbutton Jump on for 0\nwait-until no-errors within 0\n";
        std::ostringstream out, errors;
        before = session.game->engine().clock().unscaledTime();
        runScriptFile(*session.game, (session.data.path() / "zero.session").string(), out, errors);
    }
    // Starting the menu takes its own frames; every zero time after it adds none.
    const double started = session.game->engine().clock().unscaledTime();
    test::GameSession reference;
    Outcome ref = runText(reference, "wait-until no-errors within 0\n");
    EXPECT_EQ(ref.code, 0) << ref.errors;
    EXPECT_DOUBLE_EQ(started - before, reference.game->engine().clock().unscaledTime());

    std::vector<std::string> problems;
    EXPECT_FALSE(SessionScript::parse("wait 1e9\nwait 1e308\nwait-until completed within 3601\naxis Vertical 1 for 1e9\n"
                                      "button Jump on for 5000\nwait 3600\n",
                                      "long.session", problems));
    ASSERT_EQ(problems.size(), 5u) << testing::PrintToString(problems);
    for (size_t i = 0; i < problems.size(); ++i) {
        EXPECT_TRUE(problems[i].starts_with("long.session:" + std::to_string(i + 1) + ": ")) << problems[i];
        EXPECT_NE(problems[i].find("longer than a command may run (3600 s)"), std::string::npos) << problems[i];
    }
}

// Only a regular file of a script's size is read: a device, a pipe or a folder is refused at once,
// without reading (or waiting for) anything.
TEST(ScriptedSessionTest, OnlyARegularFileOfBoundedSizeIsReadAsAScript) {
    test::TempFolder temp;
    const std::filesystem::path fifo = temp.path() / "fifo", huge = temp.path() / "huge.session";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(huge) << std::string(SessionScript::kLargestFile + 1, '#');
    struct Case {
        std::filesystem::path file;
        const char* says;
    };
    for (const Case& c : {Case{"/dev/zero", "is not a regular file"}, Case{fifo, "is not a regular file"},
                          Case{temp.path(), "is not a regular file"}, Case{huge, "more than a script may be"},
                          Case{temp.path() / "missing", "cannot be read"}}) {
        SCOPED_TRACE(c.file);
        test::ProgramRun r = test::runProgram("--headless --script " + c.file.string() + " --data-dir " + temp.path().string());
        EXPECT_EQ(r.code, 2) << r.errors;
        EXPECT_NE(r.errors.find(c.file.string() + ": "), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    }
}

}  // namespace
}  // namespace kerb::app
