/*
 * Checks that the autopilot can finish whole levels unaided and that it copes with stops and
 * obstacles on the way. The level suite plays each level through HeadlessLevelRun and judges the
 * result it hands back, while the driving fixture steps one engine itself. In each of the
 * fixture's frames the engine advances first, then the autopilot drives, then the watch observes,
 * so the tests can change the world between frames. Both sides also demand that no engine error
 * was logged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <sstream>

#include "app/autopilot.h"
#include "app/headless_level_run.h"
#include "app/level_watch.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game_session.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/preference_store.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::app {
namespace {

HeadlessLevelRun::Result play(int level, int bus) {
    test::GameSession session;
    std::ostringstream out, errors;
    std::optional<HeadlessLevelRun::Result> r = HeadlessLevelRun(*session.game, {level, bus, true, 0.0}).run(out, errors);
    EXPECT_TRUE(r) << errors.str();
    EXPECT_EQ(session.game->engine().errorCount(), 0) << "engine errors were logged";
    // EXPECT_TRUE above doesn't end the function, so a run that failed still has to return
    // something: an empty result, whose checks then fail in the caller too.
    return r.value_or(HeadlessLevelRun::Result{});
}

// Level and bus.
class AutopilotLevelTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(AutopilotLevelTest, CompletesTheLevel) {
    auto [level, bus] = GetParam();
    HeadlessLevelRun::Result r = play(level, bus);
    EXPECT_TRUE(r.completed) << r.json();
    EXPECT_GE(r.stopsServed, 1) << r.json();
    EXPECT_EQ(r.cash, 500) << r.json();
}

// Range leaves out its upper end, so the + 1 is what brings in the last level.
INSTANTIATE_TEST_SUITE_P(EveryLevelOnBusZero, AutopilotLevelTest,
                         ::testing::Combine(::testing::Range(1, game::kLevels + 1), ::testing::Values(0)));
INSTANTIATE_TEST_SUITE_P(TwoLevelsOnTheFastestBus, AutopilotLevelTest,
                         ::testing::Combine(::testing::Values(5, 11), ::testing::Values(3)));

// Level 1 of the test world, driven frame by frame: the bus starts at x = 15 in the lane at z = -1.75,
// heading +X, and its first bay lies at x = 70.
class AutopilotDrivingTest : public ::testing::Test {
protected:
    // `engine` refers into `session`, so the session must be built first.
    AutopilotDrivingTest() : session(1, test::GameSession::World::TestWorld), engine(session.game->engine()) {
        session.game->store().writeInt(game::PrefKeys::LevelLoad, 1);
        engine.loadScene(1);
        // Runs one frame before the test body, so each test starts with the scene already updated
        // once and the bus already under the autopilot.
        frame();
    }
    ~AutopilotDrivingTest() override { EXPECT_EQ(engine.errorCount(), 0) << "engine errors were logged"; }

    void frame() {
        engine.frame(1.0f / 60.0f);
        autopilot.drive();
        watch.observe();
    }
    // Frames until `done` (at most `seconds`); whether it came true.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // `done` is asked before each frame and once more after the last, so a condition that
        // comes true in the final frame still counts. With 15.0 seconds that is up to 900 frames.
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    GameObject& bus() { return *game::G_manager::car(); }
    float busX() { return bus().transform().position().x; }
    float speed() { return bus().getComponent<BusController>()->speed(); }
    // A static block across the lane at x = 45, `height` tall.
    GameObject& block(float height) {
        GameObject& b = engine.createObject("Block");
        // The centre sits at half the height, so the block reaches from y = 0 up to `height`;
        // along the lane it fills x = 44.5 to 45.5.
        b.transform().setPosition({45.0f, height / 2, -1.75f});
        b.addComponent<BoxCollider>().size = {1.0f, height, 4.0f};
        return b;
    }

    // Declaration order is construction order: session, then the engine reference, then the
    // autopilot that takes it.
    test::GameSession session;
    Engine& engine;
    Autopilot autopilot{engine};
    LevelWatch watch;
};

TEST_F(AutopilotDrivingTest, DismissesTheObjectivesAndServesTheFirstStop) {
    ASSERT_TRUE(runUntil([&] { return watch.stopsServed() == 1; }, 30.0));
    EXPECT_FALSE(game::G_manager::Instance()->objectives->activeSelf());
    EXPECT_TRUE(game::G_manager::carBody().isFrozen()) << "the bus waits for the passenger";
    EXPECT_EQ(autopilot.phase(), Autopilot::Phase::Waiting);
}

TEST_F(AutopilotDrivingTest, StopsShortOfWhatStandsInTheLaneAndGoesOnWhenItIsGone) {
    GameObject& wall = block(2.5f);
    // A condition that never holds makes this run all 900 frames, long enough to arrive and come
    // to rest.
    runUntil([] { return false; }, 15.0);
    // The near face is at x = 44.5, and 2 m short of it is 42.5. With 6 m from the bus's position
    // to its nose, the bus must be below x = 36.5.
    EXPECT_LT(busX() + 6.0f, 45.0f - 0.5f - 2.0f) << "the nose keeps its distance";
    EXPECT_NEAR(speed(), 0.0f, 0.1f);
    EXPECT_EQ(watch.stopsServed(), 0);
    engine.destroy(wall);
    EXPECT_TRUE(runUntil([&] { return watch.stopsServed() == 1; }, 30.0));
}

TEST_F(AutopilotDrivingTest, BacksUpWhenStuckAndGoesOnOnceItIsFree) {
    // Too low for the rays ahead to see, high enough to stop the bus.
    GameObject& kerb = block(0.8f);
    ASSERT_TRUE(runUntil([&] { return autopilot.phase() == Autopilot::Phase::Reversing; }, 20.0));
    // Taken in the frame where reversing begins, so the 3 m below are measured from where the bus
    // got stuck.
    float stuckAt = busX();
    EXPECT_TRUE(Log::contains("autopilot: stuck on the way to /Levels/Level1/Stops/Stop1/Bay, backing up"));
    ASSERT_TRUE(runUntil([&] { return autopilot.phase() != Autopilot::Phase::Reversing; }, 10.0));
    EXPECT_LT(busX(), stuckAt - 3.0f) << "it backed up";
    engine.destroy(kerb);
    EXPECT_TRUE(runUntil([&] { return watch.stopsServed() == 1; }, 30.0));
}

}  // namespace
}  // namespace kerb::app
