/*
 * Drives a kinematic probe into the trigger volumes of a level and checks what the finish point,
 * water, barrier and tunnel camera do on entry. A test places volumes with volume(), adds the
 * component under test, and moves the probe with probeTo(), which also runs the physics step that
 * reports the entry. The finish and water tests then let the clock run, since the level controller
 * answers their signals with timed sequences. The last test runs no further frames and looks at
 * the scene contracts alone.
 */
#include <gtest/gtest.h>

#include "game/level/barrier.h"
#include "game/level/finishpoint.h"
#include "game/level/gameplay_scene.h"
#include "game/level/tunnel_camera.h"
#include "game/level/water_collision.h"
#include "platform/physics/box_collider.h"

namespace kerb::game {
namespace {

constexpr float kStep = FrameClock::kFixedStep;

// Trigger volumes of a level and a kinematic probe that drives into them: anything the layers let in
// fires a trigger, not only the bus.
class CourseTriggerTest : public test::GameplayTest {
protected:
    // Play must have begun before a trigger fires: behind the objectives panel the controller
    // would hold a failure signal back.
    void SetUp() override { buildAndPlay(); }

    GameObject& volume(const char* name, glm::vec3 at) {
        GameObject& v = engine.createObject(name);
        v.transform().setPosition(at);
        BoxCollider& box = v.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {4.0f, 4.0f, 4.0f};
        return v;
    }
    // Playing on awake is off, so a source that sounds was started by the trigger under test.
    AudioSource& sound(GameObject& on) {
        AudioSource& s = on.addComponent<AudioSource>();
        s.clip = {"click"};
        s.playOnAwake = false;
        return s;
    }
    // Moves the probe into the volume at `at` (or away) and runs one physics step.
    void probeTo(glm::vec3 at) {
        // Created on the first call and reused afterwards, so a first call that names a volume's
        // position counts as an entry too.
        if (!probe) {
            GameObject& p = engine.createObject("TrafficCar");
            p.setTag("Traffic_Car");
            p.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
            p.addComponent<BoxCollider>().size = {1.0f, 1.0f, 1.0f};
            probe = p;
        }
        probe->transform().setPosition(at);
        // The frame lasts one fixed step, so physics sees each new position before the test looks.
        frames(1, kStep);
    }
    static constexpr glm::vec3 kAway{0.0f, 0.0f, -100.0f};

    Handle<GameObject> probe;
};

TEST_F(CourseTriggerTest, TheFinishPointPlaysItsSoundCompletesTheLevelAndRemovesItselfTwoSecondsLater) {
    GameObject& finish = volume("Finish", {30.0f, 0.0f, 0.0f});
    AudioSource& s = sound(finish);
    finish.addComponent<Finishpoint>();
    EXPECT_TRUE(test::contractViolations(*finish.getComponent<Finishpoint>()).empty());
    Handle<GameObject> handle(finish);
    probeTo(kAway);
    probeTo({30.0f, 0.0f, 0.0f});
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(Log::contains("LevelComplete")) << "the level controller acts in the same frame";
    // 1.9 and then 0.2 seconds put the two checks on either side of the two-second mark.
    seconds(1.9);
    EXPECT_TRUE(handle);
    seconds(0.2);
    EXPECT_FALSE(handle);
    // About 3.1 seconds after the entry, past the reward that comes at three.
    seconds(1.0);
    EXPECT_TRUE(completePanel->activeSelf()) << "a run's first completion shows the complete panel";
}

TEST_F(CourseTriggerTest, EnteringTheFinishAgainReplaysTheSoundAndCompletesOnlyOnce) {
    GameObject& finish = volume("Finish", {30.0f, 0.0f, 0.0f});
    AudioSource& s = sound(finish);
    finish.addComponent<Finishpoint>();
    int cash = pref(PrefKeys::Cash);
    probeTo({30.0f, 0.0f, 0.0f});
    probeTo(kAway);
    // The clip must be silent before the second entry, or isPlaying() could still be reporting the
    // first.
    s.stop();
    probeTo({30.0f, 0.0f, 0.0f});
    EXPECT_TRUE(s.isPlaying());
    // Long enough for the reward at three seconds; a second completion would show as 1000 instead
    // of 500.
    seconds(3.5);
    EXPECT_EQ(pref(PrefKeys::Cash), cash + 500);
}

TEST_F(CourseTriggerTest, WaterPlaysTheSharedSplashAndFailsTheLevelWhateverEntersIt) {
    GameObject& river = volume("River", {0.0f, -5.0f, 40.0f});
    GameObject& lake = volume("Lake", {40.0f, -5.0f, 0.0f});
    sound(river);
    AudioSource& lakeSplash = sound(lake);
    river.addComponent<Water_collision>();
    lake.addComponent<Water_collision>();
    probeTo(kAway);
    EXPECT_EQ(Water_collision::playsound().get(), &lakeSplash) << "the last water to run wins";
    // The probe enters the river, yet the lake's source is the one expected to sound, because both
    // share one splash.
    probeTo({0.0f, -5.0f, 40.0f});
    EXPECT_TRUE(lakeSplash.isPlaying());
    EXPECT_FALSE(g().isLevelFailed) << "the level controller took the signal in the same frame";
    seconds(1.1);
    EXPECT_TRUE(failedPanel->activeSelf());
}

TEST_F(CourseTriggerTest, ABarrierStartsItsAnimationOnEntryAndKeepsIt) {
    GameObject& gate = volume("Gate", {-30.0f, 0.0f, 0.0f});
    Animator& arm = engine.createObject("Arm", &gate).addComponent<Animator>();
    arm.setEnabled(false);
    gate.addComponent<Barrier>().barier = arm;
    EXPECT_TRUE(test::contractViolations(*gate.getComponent<Barrier>()).empty());
    probeTo(kAway);
    EXPECT_FALSE(arm.enabled());
    probeTo({-30.0f, 0.0f, 0.0f});
    EXPECT_TRUE(arm.enabled());
    probeTo(kAway);
    EXPECT_TRUE(arm.enabled()) << "leaving does not stop it";
}

TEST_F(CourseTriggerTest, EveryEntryIntoATunnelSwitchesTheChaseCameraViewOnce) {
    GameObject& tunnel = volume("Tunnel", {0.0f, 0.0f, 60.0f});
    tunnel.addComponent<Tunnel_camera>();
    ChaseCamera& chase = *chaseCam->getComponent<ChaseCamera>();
    // Views are compared relative to the starting one, modulo the view count, so the test holds
    // for whichever view the camera starts with.
    int start = chase.view;
    probeTo(kAway);
    probeTo({0.0f, 0.0f, 60.0f});
    EXPECT_EQ(chase.view, (start + 1) % ChaseCamera::ViewCount);
    frames(5, kStep);
    probeTo(kAway);
    EXPECT_EQ(chase.view, (start + 1) % ChaseCamera::ViewCount) << "staying and leaving do nothing";
    probeTo({0.0f, 0.0f, 60.0f});
    EXPECT_EQ(chase.view, (start + 2) % ChaseCamera::ViewCount);
}

// The bus carries three colliders; its nose, body and tail crossing the mouth are one entry.
TEST_F(CourseTriggerTest, ABodyWithSeveralCollidersSwitchesTheViewOncePerEntry) {
    GameObject& tunnel = volume("Tunnel", {0.0f, 0.0f, 60.0f});
    tunnel.addComponent<Tunnel_camera>();
    ChaseCamera& chase = *chaseCam->getComponent<ChaseCamera>();
    GameObject& bus = engine.createObject("Bus");
    bus.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
    // Each part is 0.8 deep at a spacing of 1, so gaps of 0.2 keep them apart: -1.4 to -0.6, -0.4
    // to 0.4 and 0.6 to 1.4. They are children of the object with the one rigidbody, which makes
    // them one body.
    for (float z : {-1.0f, 0.0f, 1.0f}) {
        GameObject& part = engine.createObject("Part", &bus);
        part.transform().setLocalPosition({0.0f, 0.0f, z});
        part.addComponent<BoxCollider>().size = {1.0f, 1.0f, 0.8f};
    }
    bus.transform().setPosition(kAway);
    frames(1, kStep);
    int start = chase.view;
    bus.transform().setPosition({0.0f, 0.0f, 60.0f});
    // Three steps rather than one, so that a late extra switch from another part would be caught.
    frames(3, kStep);
    EXPECT_EQ(chase.view, (start + 1) % ChaseCamera::ViewCount);
    bus.transform().setPosition(kAway);
    frames(3, kStep);
    bus.transform().setPosition({0.0f, 0.0f, 60.0f});
    frames(3, kStep);
    EXPECT_EQ(chase.view, (start + 2) % ChaseCamera::ViewCount) << "a second entry is a second switch";
}

TEST_F(CourseTriggerTest, TriggersWithoutTheirSoundBreakTheContract) {
    GameObject& bare = engine.createObject("Bare");
    EXPECT_EQ(test::contractViolations(bare.addComponent<Finishpoint>()),
              std::vector<std::string>{"Finishpoint needs an AudioSource on /Bare"});
    EXPECT_EQ(test::contractViolations(bare.addComponent<Water_collision>()),
              std::vector<std::string>{"Water_collision needs an AudioSource on /Bare"});
    EXPECT_EQ(test::contractViolations(bare.addComponent<Barrier>()),
              std::vector<std::string>{"Barrier barier is not set"});
    // Removed before another frame, so these incomplete components do not run without their
    // references.
    engine.destroy(bare);
}

}  // namespace
}  // namespace kerb::game
