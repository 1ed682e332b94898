#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "app/autopilot.h"
#include "app/best_runs.h"
#include "app/level_recorder.h"
#include "app/replay.h"
#include "app/replay_run.h"
#include "app/scripted_session.h"
#include "game/level/g_manager.h"
#include "game/level/level_table.h"
#include "game/level/pref_keys.h"
#include "game_session.h"
#include "platform/core/engine.h"
#include "platform/store/preference_store.h"
#include "program_run.h"

namespace kerb::app {
namespace {

namespace fs = std::filesystem;

// The bus's pose after one frame, as raw bits.
struct Pose {
    unsigned char bits[sizeof(glm::vec3) + sizeof(glm::quat)];
    bool operator==(const Pose& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};

Pose busPose() {
    Pose p{};
    if (GameObject* bus = game::G_manager::car().get()) {
        glm::vec3 at = bus->transform().position();
        glm::quat turn = bus->transform().rotation();
        std::memcpy(p.bits, &at, sizeof at);
        std::memcpy(p.bits + sizeof at, &turn, sizeof turn);
    }
    return p;
}

constexpr int kFrames = 300;

// Every level, driven by the autopilot for a few seconds while recorded, then played back from the
// recording in a fresh game: the bus stands exactly where it stood, frame by frame, bit for bit.
class ReplayDeterminism : public ::testing::TestWithParam<int> {};

TEST_P(ReplayDeterminism, APlayedBackRunPutsTheBusWhereItWasEveryFrame) {
    const int level = GetParam();
    std::vector<Pose> recorded;
    Replay run;
    {
        test::GameSession session(uint64_t(level) * 7 + 3);
        Engine& engine = session.game->engine();
        session.game->store().writeInt(game::PrefKeys::LevelLoad, level);
        engine.loadScene(1);
        engine.frame(1.0f / 60.0f);
        Autopilot autopilot(engine);
        for (int i = 0; i < kFrames; ++i) {
            engine.frame(1.0f / 60.0f);
            autopilot.drive();
            recorded.push_back(busPose());
        }
        ASSERT_NE(session.game->recorder().inProgress(), nullptr);
        run = *session.game->recorder().inProgress();
        EXPECT_EQ(engine.errorCount(), 0);
    }
    ASSERT_EQ(run.frames.size(), size_t(kFrames));
    EXPECT_FALSE(run.clicks.empty()) << "the autopilot dismisses the objectives with their button";

    // Through the file's bytes, as a replay is shared.
    std::string error;
    std::optional<Replay> decoded = Replay::decode(run.encode(), run.simulation, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, run);

    test::GameSession again(999);  // another seed: the recording carries its own
    std::vector<Pose> replayed;
    ReplayRun::playIn(*again.game, *decoded, [&] { replayed.push_back(busPose()); });
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) ASSERT_TRUE(replayed[i] == recorded[i]) << "level " << level << ", frame " << i;
    EXPECT_EQ(again.game->engine().errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ReplayDeterminism, ::testing::Range(1, game::kLevels + 1));

uint64_t fnv(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Rewrites the checksum at the end, so that the damage is what the reader has to catch.
std::string resealed(std::string bytes) {
    uint64_t sum = fnv(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (size_t i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = char((sum >> (8 * i)) & 0xff);
    return bytes;
}

void put32(std::string& bytes, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xff);
}

// The done-when of replays: a session plays level 1 from the menu with the player's own input first,
// finishes it, and the saved file, played by the program headless, ends with the same result line;
// the same file with another result recorded is reported as a different run.
TEST(ReplayTest, ARecordedSessionReplaysHeadlessToTheSameResult) {
    test::GameSession session;
    fs::path file = session.data.path() / "level1.kreplay";
    std::ifstream in(fs::path(KERB_SOURCE_DIR) / "tests" / "app" / "scripts" / "recorded_run.session");
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    script.replace(script.find("REPLAY_FILE"), 11, file.string());
    fs::path scriptFile = session.data.path() / "recorded_run.session";
    std::ofstream(scriptFile) << script;
    std::ostringstream out, errors;
    ASSERT_EQ(runScriptFile(*session.game, scriptFile.string(), out, errors), 0) << out.str() << errors.str();
    const std::optional<Replay>& run = session.game->recorder().finished();
    ASSERT_TRUE(run);
    EXPECT_NE(run->result.find("\"result\": \"completed\""), std::string::npos) << run->result;
    EXPECT_GT(run->clicks.size(), 0u);

    test::ProgramRun replayed = test::runProgram("--replay " + file.string());
    EXPECT_EQ(replayed.code, 0) << replayed.errors;
    EXPECT_EQ(replayed.lastLine(), run->result);

    Replay other = *run;
    other.result = "{\"level\": 1, \"result\": \"failed\"}";
    ASSERT_EQ(other.save(file), "");
    test::ProgramRun differs = test::runProgram("--replay " + file.string());
    EXPECT_EQ(differs.code, 1);
    EXPECT_EQ(differs.lastLine(), run->result);
    EXPECT_NE(differs.errors.find("ended differently from the recorded run"), std::string::npos) << differs.errors;
}

// Files that are no replay this build can play: each is refused with its reason (exit 2), unplayed,
// and the file stays as it was.
TEST(ReplayTest, MalformedAndForeignFilesAreRefusedWithTheirReason) {
    Replay r;
    r.level = 2;
    r.simulation = Replay::simulationHash(fs::path(KERB_SOURCE_DIR) / "content");
    r.prefs = {{"Cash", 100}};
    r.frames.assign(40, Replay::Frame{1.0f / 60.0f, {}});
    r.frames[20].input.axes[0] = 1.0f;
    r.clicks = {{0, "/Canvas/Objectives/Skip"}};
    r.result = "{}";
    const std::string good = r.encode();
    // Offsets in the file: magic 8, version 4, simulation 8, level 1, bus 1, random 16, clock 16, then
    // the stored values' count.
    const size_t version = 8, simulation = 12, level = 20, prefsCount = 54;

    std::string wrongVersion = good;
    put32(wrongVersion, version, Replay::kFormatVersion + 1);
    std::string otherBuild = good;
    otherBuild[simulation] = char(otherBuild[simulation] ^ 0x5a);
    std::string damaged = good;
    damaged[good.size() / 2] = char(damaged[good.size() / 2] ^ 1);
    std::string hugeCount = good;
    put32(hugeCount, prefsCount, 0x7fffffff);
    std::string noLevel = good;
    noLevel[level] = 40;

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not a replay of this game"},
        {"text", "level 1, please\n", "not a replay of this game"},
        {"truncated", good.substr(0, good.size() - 30), "damaged"},
        {"a flipped bit", damaged, "damaged"},
        {"a newer format", resealed(wrongVersion), "this build reads format"},
        {"another simulation", resealed(otherBuild), "simulation differs"},
        {"a count past its bound", resealed(hugeCount), "more than"},
        {"a level the game lacks", resealed(noLevel), "level 40"},
        {"its end cut and resealed", resealed(good.substr(0, good.size() - 20)), "malformed"},
    };
    test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(Replay::decode(good, r.simulation, error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Replay::decode(c.bytes, r.simulation, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Every cut and many changed bytes, resealed so the checksum lets them in: each is refused or read,
    // never read past its end (the sanitizer build runs this too).
    for (size_t cut = 8; cut < good.size(); ++cut) Replay::decode(resealed(good.substr(0, cut)), r.simulation, error);
    std::mt19937 random(7);
    for (int n = 0; n < 2000; ++n) {
        std::string bytes = good;
        for (int k = 0; k < 3; ++k) bytes[8 + random() % (bytes.size() - 16)] = char(random());
        if (std::optional<Replay> read = Replay::decode(resealed(bytes), r.simulation, error)) {
            EXPECT_LE(read->frames.size(), Replay::kMaxFrames);
            EXPECT_LE(read->prefs.size(), Replay::kMaxPrefs);
        }
    }
    // Through the program, with the data folder it is given left untouched.
    fs::path file = folder.path() / "shared.kreplay";
    std::ofstream(file, std::ios::binary) << resealed(otherBuild);
    fs::path data = folder.path() / "data";
    test::ProgramRun refused = test::runProgram("--replay " + file.string() + " --data-dir " + data.string());
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.errors.find(file.string() + " cannot be replayed: it was recorded by a build whose simulation differs"),
              std::string::npos)
        << refused.errors;
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(fs::exists(data));
    test::ProgramRun missing = test::runProgram("--replay " + (folder.path() / "none").string());
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.errors.find("there is no replay file there"), std::string::npos) << missing.errors;
}

Replay runWith(const std::string& outcome, int stars, int timeLeft, uint64_t simulation) {
    Replay r;
    r.level = 3;
    r.simulation = simulation;
    r.frames.assign(3, Replay::Frame{1.0f / 60.0f, {}});
    r.result = "{\"level\": 3, \"result\": \"" + outcome + "\", \"time_left\": " + std::to_string(timeLeft) +
               ", \"stars\": " + std::to_string(stars) + "}";
    return r;
}

// A level keeps its best completed run: most stars, then most time left; a failed run never replaces
// it, and a kept run this build cannot play gives way. The preference keys stay as they were.
TEST(ReplayTest, EachLevelKeepsItsBestCompletedRun) {
    test::TempFolder folder;
    PreferenceStore store(folder.path());
    store.writeInt("Cash", 700);
    const uint64_t sim = 42;
    struct Offer {
        const char* outcome;
        int stars, timeLeft;
        bool kept;
    };
    const Offer offers[] = {
        {"failed", 0, 0, false},       {"completed", 1, 50, true}, {"completed", 1, 40, false},
        {"completed", 1, 60, true},    {"completed", 2, 10, true}, {"failed", 3, 99, false},
        {"completed", 2, 10, false},   {"completed", 3, 5, true},
    };
    for (const Offer& o : offers) {
        SCOPED_TRACE(std::string(o.outcome) + " " + std::to_string(o.stars) + " stars " + std::to_string(o.timeLeft) + " s");
        EXPECT_EQ(BestRuns::offer(store, runWith(o.outcome, o.stars, o.timeLeft, sim)), o.kept);
    }
    std::optional<Replay> best = BestRuns::best(store, 3, sim);
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, runWith("completed", 3, 5, sim));
    EXPECT_FALSE(BestRuns::best(store, 3, sim + 1)) << "another build cannot play it";
    EXPECT_FALSE(BestRuns::best(store, 4, sim));
    // Kept by a build with another simulation: any completed run takes its place.
    EXPECT_TRUE(BestRuns::offer(store, runWith("completed", 1, 1, sim + 1)));
    EXPECT_EQ(BestRuns::best(store, 3, sim + 1)->result, runWith("completed", 1, 1, sim + 1).result);
    EXPECT_EQ(store.values(), (std::map<std::string, int, std::less<>>{{"Cash", 700}}));
}

// A headless level's run is kept; --export-replay writes it to a file that --replay plays to the line
// the run printed; a level without a kept run says so.
TEST(ReplayTest, TheKeptRunIsExportedAndReplaysToTheSameResult) {
    test::TempFolder folder;
    std::string data = " --data-dir " + (folder.path() / "data").string();
    test::ProgramRun played = test::runProgram("--headless --level 1 --autopilot" + data);
    ASSERT_EQ(played.code, 0) << played.errors;
    fs::path file = folder.path() / "best1.kreplay";
    test::ProgramRun exported = test::runProgram("--export-replay 1 " + file.string() + data);
    EXPECT_EQ(exported.code, 0) << exported.errors;
    test::ProgramRun replayed = test::runProgram("--replay " + file.string());
    EXPECT_EQ(replayed.code, 0) << replayed.errors;
    EXPECT_EQ(replayed.lastLine(), played.lastLine());
    EXPECT_LT(fs::file_size(file), 40u << 10) << "the autopilot's minute of driving";

    test::ProgramRun none = test::runProgram("--export-replay 2 " + (folder.path() / "best2.kreplay").string() + data);
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.errors.find("no completed run of level 2"), std::string::npos) << none.errors;
    EXPECT_FALSE(fs::exists(folder.path() / "best2.kreplay"));
    for (const char* bad : {"0", "13", "one"}) {
        test::ProgramRun refused = test::runProgram(std::string("--export-replay ") + bad + " " + file.string() + data);
        EXPECT_EQ(refused.code, 2) << bad;
    }
}

}  // namespace
}  // namespace kerb::app
