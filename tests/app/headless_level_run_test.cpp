/*
 * Checks headless level runs by what a caller sees: the exit code, the progress lines and final
 * JSON line on the output, and the messages on the error stream. Exit code 0 means the level was
 * completed, 1 that it failed or was stopped early, and 2 that the run never got going. Tests of
 * the level itself go through inProcess, which builds a fresh session for each call; tests of
 * options, folders and content start the program itself through runProgram. Both give the same
 * Finished, so the checks read alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/headless_level_run.h"
#include "platform/core/file_layer.h"
#include "game_session.h"
#include "platform/store/preference_store.h"
#include "program_run.h"

namespace kerb::app {
namespace {

using Finished = test::ProgramRun;

// Each call has its own session and so its own empty store: nothing one run earns or saves can
// reach the next. Options are given by position: level, bus, autopilot, and the most simulated
// seconds, where 0 means until the level ends.
Finished inProcess(const HeadlessLevelRun::Options& options, uint64_t seed = 1) {
    test::GameSession session(seed);
    std::ostringstream out, errors;
    Finished r;
    r.code = runHeadlessLevel(*session.game, options, out, errors);
    r.out = out.str();
    r.errors = errors.str();
    // Checked here for every in-process run, so a logged engine error fails the calling test even
    // when its result looks right.
    EXPECT_EQ(session.game->engine().errorCount(), 0) << "engine errors were logged";
    return r;
}

// Two runs on one data folder would overwrite each other's progress: the second one does not start.
TEST(HeadlessLevelRunTest, ASecondRunOnTheSameDataFolderRefusesToStart) {
    test::TempFolder data;
    // This store stands in for the first run: while it is open it holds the folder.
    PreferenceStore running(data.path());
    running.writeInt("Cash", 500);
    Finished r = test::runProgram("--headless --level 1 --max-seconds 0.1 --data-dir " + data.path().string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.errors.find("another run of the game is using the folder " + data.path().string()), std::string::npos)
        << r.errors;
    EXPECT_EQ(r.out, "");
    // The folder has to be released before the next line can open it again to show that the
    // refused run left the cash as it was.
    running.close();
    EXPECT_EQ(PreferenceStore(data.path()).readInt("Cash"), 500);
}

// --max-seconds is 0 (until the level ends) or a finite time from one frame to the safety limit.
TEST(HeadlessLevelRunTest, MaxSecondsOutsideItsRangeIsABadOption) {
    test::TempFolder data;
    // 0.001 is a positive number but shorter than one frame of 1/60 s, about 0.0167 s.
    for (const char* bad : {"nan", "inf", "-1", "0.001", "1e9", "ten"}) {
        SCOPED_TRACE(bad);
        Finished r = test::runProgram("--headless --level 1 --max-seconds " + std::string(bad) + " --data-dir " + data.path().string());
        EXPECT_EQ(r.code, 2) << r.errors;
        EXPECT_NE(r.errors.find("--max-seconds"), std::string::npos) << r.errors;
        EXPECT_EQ(r.out, "");
    }
    // 0.02 s is just over one frame, so the run may take a second one and end near 0.033 s, still
    // under the 0.04 allowed. The code is 1, not 2: the option was accepted and the level left
    // unfinished.
    Finished oneFrame = test::runProgram("--headless --level 1 --max-seconds 0.02 --data-dir " + data.path().string());
    EXPECT_EQ(oneFrame.code, 1) << oneFrame.errors;
    EXPECT_LE(nlohmann::json::parse(oneFrame.lastLine())["sim_seconds"].get<double>(), 0.04) << oneFrame.out;
}

// Reads the number that stands before the phrase: in "; 6.5 traffic cars alive on average" the
// search back from the phrase stops at the space before 6.5. Without the phrase it gives -1, which
// fails the caller's lower bound.
double carsAlive(const Finished& r) {
    // "...; N traffic cars alive on average"
    size_t end = r.errors.find(" traffic cars alive on average");
    size_t start = r.errors.rfind(' ', end - 1);
    return end == std::string::npos ? -1.0 : std::stod(r.errors.substr(start + 1, end - start - 1));
}

// A benchmark's --traffic-scale keeps about that many times the cars alive; its runs are never kept as a
// level's best run (played back in the usual traffic they would end otherwise); a scale out of range or
// not a whole number is a bad option.
TEST(HeadlessLevelRunTest, TrafficScaleKeepsMoreCarsAliveAndItsRunsAreNotKept) {
    double alive[2] = {};
    const char* scales[2] = {"1", "4"};
    for (int i = 0; i < 2; ++i) {
        // New folders for each scale, so the best run kept at scale 1 cannot be the one exported
        // at scale 4.
        test::TempFolder data, replays;
        Finished r = test::runProgram("--headless --level 1 --autopilot --traffic-scale " + std::string(scales[i]) +
                                      " --data-dir " + data.path().string());
        EXPECT_EQ(r.code, 0) << r.out << r.errors;
        alive[i] = carsAlive(r);
        // The export serves as the probe for a kept run: it exits with 0 when the level has a best
        // run and with 1 when it has none.
        Finished kept = test::runProgram("--export-replay 1 " + (replays.path() / "best.replay").string() + " --data-dir " +
                                         data.path().string());
        EXPECT_EQ(kept.code, i == 0 ? 0 : 1) << "a best run kept at scale " << scales[i] << ": " << kept.out << kept.errors;
    }
    EXPECT_GE(alive[0], 5.0);
    // Three times rather than four leaves room for traffic that does not grow quite in step: 6
    // cars at 1x ask for at least 18 at 4x.
    EXPECT_GE(alive[1], 3.0 * alive[0]) << "cars alive on average at 1x " << alive[0] << ", at 4x " << alive[1];

    test::TempFolder data;
    for (const char* bad : {"0", "17", "-2", "2.5", "many"}) {
        SCOPED_TRACE(bad);
        Finished r = test::runProgram("--headless --level 1 --traffic-scale " + std::string(bad) + " --data-dir " + data.path().string());
        EXPECT_EQ(r.code, 2) << r.errors;
        EXPECT_NE(r.errors.find("--traffic-scale"), std::string::npos) << r.errors;
        EXPECT_EQ(r.out, "");
    }
}

TEST(HeadlessLevelRunTest, AnIdleBusRunsOutOfTime) {
    Finished r = inProcess({4, 0, false, 0.0});
    EXPECT_EQ(r.code, 1) << r.errors;
    // The log outlives the session that inProcess has already destroyed, but the next GameSession
    // clears it, so look before starting another.
    EXPECT_TRUE(Log::contains("TimeFinished"));
    nlohmann::json result = nlohmann::json::parse(r.lastLine());
    EXPECT_EQ(result["result"], "failed");
    EXPECT_EQ(result["time_left"], 0);
    EXPECT_EQ(result["stops_served"], 0);
    EXPECT_EQ(result["cash"], 0);
    // Level 4 gives 120 s; the failure panel comes up a second after the time-out.
    EXPECT_GT(result["sim_seconds"].get<double>(), 120.0);
    EXPECT_LT(result["sim_seconds"].get<double>(), 125.0);
}

TEST(HeadlessLevelRunTest, ReportsProgressAndEndsWithOneJsonLine) {
    Finished r = inProcess({1, 0, true, 0.0});
    ASSERT_EQ(r.code, 0) << r.out << r.errors;
    nlohmann::json result = nlohmann::json::parse(r.lastLine());
    // Values that vary from run to run are copied from the result into the expected text. What
    // this pins down is the level, bus, result and cash, and that no further key has appeared.
    EXPECT_EQ(result, nlohmann::json::parse(R"({"level": 1, "bus": 0, "result": "completed", "cash": 500,
                                                "sim_seconds": )" + result["sim_seconds"].dump() +
                                            R"(, "time_left": )" + result["time_left"].dump() +
                                            R"(, "stops_served": )" + result["stops_served"].dump() +
                                            R"(, "traffic_near_mean": )" + result["traffic_near_mean"].dump() +
                                            R"(, "traffic_near_max": )" + result["traffic_near_max"].dump() +
                                            R"(, "coins": )" + result["coins"].dump() + R"(, "stars": )" +
                                            result["stars"].dump() + R"(, "stops": )" + result["stops"].dump() + "}"))
        << "exactly these keys";
    // A score card for every stop the level served at a bay.
    ASSERT_TRUE(result["stops"].is_array());
    ASSERT_FALSE(result["stops"].empty());
    for (const auto& stop : result["stops"]) {
        for (const char* key : {"stop", "stars", "seconds", "offset_m", "angle_deg", "speed_kmh", "contacts"})
            EXPECT_TRUE(stop.contains(key)) << key << " in " << stop.dump();
        EXPECT_GE(stop["stars"].get<int>(), 1);
    }
    EXPECT_GE(result["stars"].get<int>(), 1);
    EXPECT_GT(result["time_left"].get<int>(), 0);
    EXPECT_GE(result["stops_served"].get<int>(), 1);
    // One line per stop, one every 30 simulated seconds, then the result.
    int lines = int(std::count(r.out.begin(), r.out.end(), '\n'));
    // For example, 3 stops in 95 simulated seconds give 3 stop lines, 3 half-minute lines and the
    // result: 7 in all.
    int expected = result["stops_served"].get<int>() + int(result["sim_seconds"].get<double>() / 30.0) + 1;
    EXPECT_EQ(lines, expected) << r.out;
    EXPECT_NE(r.out.find("stop 1 served"), std::string::npos) << r.out;
    EXPECT_NE(r.errors.find("gameplay scene loaded in"), std::string::npos) << r.errors;
}

TEST(HeadlessLevelRunTest, TheSameSeedAndInputsGiveTheSameResult) {
    // 60 simulated seconds: stops, boarding, traffic and all.
    Finished first = inProcess({3, 2, true, 60.0}, 7);
    // The same seed in a second new session. Anything that draws on real time or on state left by
    // the first run would show up as a difference in the output.
    Finished second = inProcess({3, 2, true, 60.0}, 7);
    EXPECT_NE(first.out.find("stop 1 served"), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out) << "progress lines and result alike";
}

TEST(HeadlessLevelRunTest, AMaximumOfSimulatedTimeEndsTheRunUnfinished) {
    Finished r = inProcess({1, 0, true, 10.0});
    EXPECT_EQ(r.code, 1);
    nlohmann::json result = nlohmann::json::parse(r.lastLine());
    EXPECT_EQ(result["result"], "failed");
    // The tolerance is three frames of 1/60 s.
    EXPECT_NEAR(result["sim_seconds"].get<double>(), 10.0, 0.05);
    EXPECT_NE(r.out.find("stopped before the level ended"), std::string::npos) << r.out;
}

TEST(HeadlessLevelRunTest, TheProgramSaysSoWhenTheGameplaySceneDoesNotStart) {
    test::TempFolder content, data;
    // The settings are the one file in this content folder, so the program gets as far as the
    // gameplay scene and finds nothing to load.
    std::filesystem::copy_file(std::filesystem::path(KERB_SOURCE_DIR) / "content" / "settings.json",
                               content.path() / "settings.json");
    Finished r = test::runProgram("--headless --level 1 --autopilot --content " + content.path().string() + " --data-dir " +
                    data.path().string());
    EXPECT_EQ(r.code, 2) << r.out << r.errors;
    EXPECT_NE(r.errors.find("the gameplay scene did not start"), std::string::npos) << r.errors;
    EXPECT_EQ(r.out, "");
}

// Once from the content folder and once from its content pack (the browser build's form of it).
TEST(HeadlessLevelRunTest, TheProgramCompletesLevelOneTheSameWayFromTheFolderAndFromItsPack) {
    test::TempFolder packs;
    std::filesystem::path pack = packs.path() / "content.pack";
    std::string error;
    ASSERT_TRUE(FileLayer::writePack(std::filesystem::path(KERB_SOURCE_DIR) / "content", pack, &error)) << error;
    std::string results[2];
    // The empty entry leaves the option out, so the first run uses the program's default content
    // and the second the pack just written.
    const std::string contents[2] = {"", " --content " + pack.string()};
    for (int i = 0; i < 2; ++i) {
        test::TempFolder data;
        // Both runs share a seed but not a data folder, so the content's form is the one thing
        // that differs between the two result lines.
        Finished r = test::runProgram("--headless --level 1 --autopilot --seed 3 --data-dir " + data.path().string() + contents[i]);
        EXPECT_EQ(r.code, 0) << r.out << r.errors;
        results[i] = r.lastLine();
        EXPECT_EQ(nlohmann::json::parse(results[i])["result"], "completed") << r.out;
    }
    EXPECT_EQ(results[0], results[1]);

    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the program opens it.
    std::ofstream(packs.path() / "damaged.pack") << "KERBPACK";
    Finished damaged = test::runProgram("--headless --level 1 --content " + (packs.path() / "damaged.pack").string());
    EXPECT_EQ(damaged.code, 2);
    EXPECT_NE(damaged.errors.find("damaged.pack is not a content pack"), std::string::npos) << damaged.errors;
}

}  // namespace
}  // namespace kerb::app
