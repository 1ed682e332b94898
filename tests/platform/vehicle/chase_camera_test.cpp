/*
 * Checks the chase camera by running engine frames and reading where the object that carries it
 * ends up. The fixture makes that object first; a test then takes a bus from followedBus(), moves
 * it with the pedals or by hand, and measures the camera along the bus's own axes, so the figures
 * hold whichever way the bus has turned. The last test leaves the target unset to show that
 * nothing moves without one.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/vehicle/chase_camera.h"
#include "vehicle_fixture.h"

namespace kerb::test {
namespace {

class Camera : public VehicleTest {
protected:
    Camera() {
        GameObject& rig = engine.createObject("Main Camera");
        chase = &rig.addComponent<ChaseCamera>();
    }
    Transform& cam() { return chase->gameObject().transform(); }
    // A settled bus that the camera is given to follow, as the level start does, one frame on.
    BusController& followedBus() {
        // spawnBus() runs its settling steps while the camera still has no target. The single
        // frame after the target is set must therefore bring the camera behind the bus at once.
        BusController& bus = spawnBus();
        chase->target = bus.gameObject();
        frames(1);
        return bus;
    }
    ChaseCamera* chase;
};

TEST_F(Camera, ItFollowsTheSpawnedBusFromBehindAndAbove) {
    BusController& bus = followedBus();
    cruise(bus, 30.0f, 0.3f, 300);
    const Transform& t = bus.transform();
    glm::vec3 offset = cam().position() - t.position();
    // The dot product with the bus's forward is the signed distance along the bus, so below -8
    // means more than 8 units behind it.
    EXPECT_LT(glm::dot(offset, t.forward()), -8.0f);
    EXPECT_NEAR(offset.y, chase->height, 1.0f);
    glm::vec3 look = cam().forward();
    // A dot product of 0.999 between unit vectors allows about 2.6 degrees of error towards the
    // point lookHeight above the bus.
    EXPECT_GT(glm::dot(look, glm::normalize(t.position() + glm::vec3(0, chase->lookHeight, 0) - cam().position())), 0.999f);
}

TEST_F(Camera, InReverseGearItLooksBackOverTheBusAndSwingsBehindAgainInDrive) {
    BusController& bus = followedBus();
    drive(-1, 0, 250);  // the brake held at a standstill engages reverse; then it backs up
    ASSERT_TRUE(bus.isReverse());
    const Transform& t = bus.transform();
    glm::vec3 offset = cam().position() - t.position();
    EXPECT_GT(glm::dot(offset, t.forward()), 8.0f) << "the camera should stand in front, looking back";
    // Looser than the check above, because it compares with the bus's level heading while the
    // camera also looks down.
    EXPECT_LT(glm::dot(cam().forward(), t.forward()), -0.7f);
    drive(1, 0, 300);  // brakes, stops, drives on
    ASSERT_FALSE(bus.isReverse());
    EXPECT_LT(glm::dot(cam().position() - t.position(), t.forward()), -8.0f);
}

TEST_F(Camera, ItLeansALittleIntoCornersAndLevelsOnTheStraight) {
    BusController& bus = followedBus();
    cruise(bus, 30.0f, 0.0f, 300);
    EXPECT_NEAR(cam().right().y, 0.0f, 0.01f);
    cruise(bus, 30.0f, 1.0f, 150);  // a right turn
    // For example, a right vector whose y is -0.05 gives a lean of about 2.9 degrees.
    float tilt = glm::degrees(std::asin(-cam().right().y));  // positive: the top of the view leans right
    EXPECT_GT(tilt, 1.0f) << "the top of the view leans towards the inside of the corner";
    EXPECT_LT(tilt, chase->maxLean + 0.5f);
}

TEST_F(Camera, ItEasesAfterTheBusRatherThanJumping) {
    BusController& bus = followedBus();
    glm::vec3 before = cam().position();
    // A camera fixed rigidly to the bus would move 10 units in the next frame; under 5 shows that
    // it lags.
    bus.transform().translate({0, 0, 10});  // the bus is moved at once
    frames(1);
    float moved = glm::length(cam().position() - before);
    EXPECT_GT(moved, 0.1f);
    EXPECT_LT(moved, 5.0f);
}

TEST_F(Camera, ChangeViewCyclesBehindHighAndCab) {
    BusController& bus = followedBus();
    const Transform& t = bus.transform();
    EXPECT_EQ(chase->view, ChaseCamera::Behind);
    chase->ChangeView();
    frames(1);
    EXPECT_EQ(chase->view, ChaseCamera::High);
    EXPECT_NEAR(cam().position().y - t.position().y, chase->highHeight, 0.5f);
    chase->ChangeView();
    // One frame is given after each change, so a new view must be reached within it.
    frames(1);
    EXPECT_EQ(chase->view, ChaseCamera::Cab);
    EXPECT_NEAR(glm::length(cam().position() - (t.position() + t.rotation() * chase->cabOffset)), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(cam().forward(), t.forward()), 0.999f);
    input.keyDown(Key::C);  // the ChangeView button
    frames(1);
    EXPECT_EQ(chase->view, ChaseCamera::Behind);
}

TEST_F(Camera, AWallBetweenTheBusAndTheCameraPullsItIn) {
    BusController& bus = followedBus();
    GameObject& wall = engine.createObject("Building");
    // The bus stands at the origin facing +z. The wall fills z -7.5 to -6.5 behind it, from the
    // ground up to 10.
    wall.transform().setPosition({0, 5, -7});
    wall.addComponent<BoxCollider>().size = {30, 10, 1};
    frames(60);
    EXPECT_GT(cam().position().z, -6.5f + 0.0f);  // in front of the wall's near face
    EXPECT_LT(cam().position().z, bus.transform().position().z);
}

TEST_F(Camera, DisabledOrWithTheBusFrozenItLeavesTheCameraWhereItIs) {
    BusController& bus = followedBus();
    chase->setEnabled(false);
    cam().setPosition({50, 50, 50});
    cruise(bus, 20.0f, 0.0f, 100);
    EXPECT_EQ(cam().position(), glm::vec3(50, 50, 50));

    chase->setEnabled(true);
    // An enabled frame makes the camera follow again, so what holds it still afterwards is the
    // frozen body.
    frames(1);
    bus.gameObject().getComponent<Rigidbody>()->constraints = Rigidbody::FreezeAll;
    GameObject& view = *bus.gameObject().findChild("camPos1");
    cam().setPositionAndRotation(view.transform().position(), view.transform().rotation());
    frames(30);
    EXPECT_EQ(cam().position(), view.transform().position());
}

TEST_F(Camera, ItCanMoveACameraObjectFoundByName) {
    GameObject& other = engine.createObject("Eye");
    // Set before the target is given, so the first followed frame already moves Eye.
    chase->cameraName = "Eye";
    followedBus();
    EXPECT_LT(other.transform().position().z, -5.0f);
    EXPECT_EQ(chase->camera(), &other);
}

TEST_F(Camera, WithoutATargetItLeavesTheCameraAlone) {
    spawnBus();  // a bus in the scene is not followed unless the camera is given it
    EXPECT_EQ(chase->followed(), nullptr);
    EXPECT_EQ(cam().position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace kerb::test
