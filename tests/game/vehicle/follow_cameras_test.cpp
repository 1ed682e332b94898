/*
 * Checks two ways of following an object: CameraFollow eases toward an offset measured on its
 * first run and holds its own height, while followCar sits exactly at a fixed offset from the
 * object tagged "Player". Fixtures place the objects in their constructors, and each test then
 * moves the target and steps the engine by a chosen frame length. The last test runs the types'
 * contract rules directly, with no frame at all.
 */
#include <gtest/gtest.h>

#include "game/vehicle/camera_follow.h"
#include "game/vehicle/follow_car.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

using test::EngineTest;

// Moves its object in its per-frame call, like a driven bus.
class FrameMover : public Behaviour<FrameMover> {
public:
    static constexpr const char* kType = "FrameMover";
    glm::vec3 perFrame{0.0f};
    void update() override { transform().translate(perFrame); }
};

class CameraFollowTest : public EngineTest {
protected:
    CameraFollowTest() {
        target.transform().setPosition({10.0f, 0.0f, 20.0f});
        follower.transform().setPosition({13.0f, 5.0f, 16.0f});  // offset x +3, z -4
        follower.addComponent<CameraFollow>().target = target;
        frames(1);  // first run: offsets measured; the goal is where the follower stands
    }
    // Both objects are made by member initialisers, so they exist before the constructor's body
    // places them.
    GameObject& target = engine.createObject("Bus");
    GameObject& follower = engine.createObject("Follower");
};

TEST_F(CameraFollowTest, EasesTowardTheOffsetSpotByTwentyTimesTheScaledStep) {
    struct Case {
        const char* what;
        float timeScale;
        float step;
        float share;  // of the way to the goal covered in one frame
    };
    // The share is 20 x step x time scale, held at 1. At 60 frames a second that is 20/60 = 1/3,
    // and half the time scale halves it to 1/6. A step of 0.1 s gives 2, which without the limit
    // would overshoot the goal by its full distance.
    const Case cases[] = {
        {"60 frames a second", 1.0f, 1.0f / 60.0f, 1.0f / 3.0f},
        {"20 frames a second lands on the goal", 1.0f, 0.05f, 1.0f},
        {"slower than 20 frames a second still lands on the goal", 1.0f, 0.1f, 1.0f},
        {"half time scale", 0.5f, 1.0f / 60.0f, 1.0f / 6.0f},
        {"time scale 0 stands still", 0.0f, 1.0f / 60.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glm::vec3 before = follower.transform().position();
        // First case: the target goes to (16, 0, 17), so the goal is (19, 5, 13). A third of the
        // way from (13, 5, 16) is (15, 5, 15).
        target.transform().translate({6.0f, 0.0f, -3.0f});
        glm::vec3 goal = target.transform().position() + glm::vec3(3.0f, 0.0f, -4.0f);
        // The goal takes the follower's own height, because easing applies to x and z alone.
        goal.y = before.y;
        engine.clock().setTimeScale(c.timeScale);
        frames(1, c.step);
        glm::vec3 expected = before + (goal - before) * c.share;
        glm::vec3 now = follower.transform().position();
        EXPECT_NEAR(now.x, expected.x, 1e-4);
        EXPECT_NEAR(now.y, expected.y, 1e-6);
        EXPECT_NEAR(now.z, expected.z, 1e-4);
        // Next case starts from the goal.
        follower.transform().setPosition(goal);
    }
}

TEST_F(CameraFollowTest, KeepsItsHeightWhenTheTargetClimbs) {
    target.transform().translate({0.0f, 12.0f, 0.0f});
    // Ten frames at a share of 1 would be ample to reach any new goal, so a height still at 5
    // means the climb was ignored and not merely lagging.
    frames(10, 0.05f);
    EXPECT_FLOAT_EQ(follower.transform().position().y, 5.0f);
    EXPECT_FLOAT_EQ(follower.transform().position().x, 13.0f);
    EXPECT_FLOAT_EQ(follower.transform().position().z, 16.0f);
}

class FollowCarTest : public EngineTest {
protected:
    FollowCarTest() {
        bus.setTag("Player");
        bus.transform().setPosition({4.0f, 1.0f, -2.0f});
        // Starts disabled, as the type's contract demands; each test enables it when the bus is
        // ready.
        follower.addComponent<followCar>().setEnabled(false);
    }
    GameObject& bus = engine.createObject("Bus");
    GameObject& follower = engine.createObject("MiniMap");
};

TEST_F(FollowCarTest, StaysExactlyAtTheOffsetFromThePlayerWhateverItsRotationAndShowsTheFramesFinalPosition) {
    frames(1);
    EXPECT_EQ(follower.transform().position(), glm::vec3(0.0f)) << "disabled until the bus exists";

    bus.addComponent<FrameMover>().perFrame = {0.5f, 0.0f, 1.0f};
    follower.getComponent<followCar>()->setEnabled(true);
    for (float yaw : {0.0f, 90.0f, 225.0f}) {
        bus.transform().setRotation(Transform::fromEuler({0.0f, yaw, 30.0f}));
        frames(1);
        // The bus moves by (0.5, 0, 1) within the same frame. A follower that read its position
        // before that move would trail by exactly this much, and the exact comparison would fail.
        // The offset is added in world axes, so the roll of 30 degrees and the changing yaw must
        // not tilt or swing it.
        EXPECT_EQ(follower.transform().position(), bus.transform().position() + glm::vec3(0.0f, 7.5f, 0.0f));
    }
    // The follower copies position and not rotation: glm's constructor takes w first, so this is
    // the identity.
    EXPECT_EQ(follower.transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(FollowCarTest, OffsetIsASceneField) {
    followCar& f = *follower.getComponent<followCar>();
    f.offset = {1.0f, 20.0f, -3.0f};
    f.setEnabled(true);
    frames(1);
    // The bus at (4, 1, -2) plus the offset (1, 20, -3).
    EXPECT_EQ(follower.transform().position(), glm::vec3(5.0f, 21.0f, -5.0f));
}

TEST(FollowCamerasContract, FollowCarMustStartDisabledAndCameraFollowNeedsATarget) {
    Engine engine;
    GameObject& o = engine.createObject("Cams");
    followCar& car = o.addComponent<followCar>();
    CameraFollow& follow = o.addComponent<CameraFollow>();
    // Runs the rules of whichever type the component has and returns the collected messages, so
    // the same helper serves both components before and after they are put right.
    auto violations = [](const Component& c) {
        ContractReport r;
        for (const ContractCheck& rule : c.type().contract) rule(c, r);
        return r.violations();
    };
    EXPECT_EQ(violations(car).size(), 1u);
    EXPECT_EQ(violations(follow).size(), 1u);
    car.setEnabled(false);
    follow.target = o;
    EXPECT_TRUE(violations(car).empty());
    EXPECT_TRUE(violations(follow).empty());
}

}  // namespace
}  // namespace kerb::game
