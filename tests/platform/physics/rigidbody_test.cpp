/*
 * Drives single bodies and small groups of them through the physics world and checks where they
 * end up. A test builds its scene with the fixture's helpers, advances it in whole fixed steps
 * with steps(n), and reads position, velocity or attachment back through the component. Fifty
 * steps make one second, so one step is 0.02 s and expected distances can be worked out by hand.
 * Settings changed on a live object, such as constraints, layers or an enabled flag, are followed
 * by at least one step before their effect on movement is checked.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace kerb::test {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, ADynamicBodyFallsAndComesToRestOnStaticGround) {
    ground();
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    // 150 steps are 3 s. Falling the 4.5 m to the contact height takes about 0.96 s, which leaves
    // two seconds for the ball to settle at its radius, 0.5, above the ground.
    steps(150);
    glm::vec3 p = rb.transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

TEST_F(Bodies, OnePhysicsStepPerFixedStepAndNoneAtTimeScaleZero) {
    Rigidbody& rb = ball("Ball", {0, 10, 0});
    steps(10);
    EXPECT_EQ(world.stepCount(), 10);
    engine.clock().setTimeScale(0.0f);
    glm::vec3 before = rb.transform().position();
    // Half a second of frames would hold 25 fixed steps at normal time scale. The pose is compared
    // exactly, because with no step run nothing may touch it.
    frames(30, 1.0f / 60.0f);
    EXPECT_EQ(world.stepCount(), 10);
    EXPECT_EQ(rb.transform().position(), before);
}

TEST_F(Bodies, VelocityAndAngularVelocityCanBeReadAndSet) {
    Rigidbody& rb = ball("Ball", {0, 10, 0});
    rb.useGravity = false;
    rb.setVelocity({3, 0, 0});
    rb.setAngularVelocity({0, 2, 0});
    steps(50);  // one second
    EXPECT_NEAR(rb.transform().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-4f);
    // One second of drag leaves 2 * exp(-0.05), about 1.902 rad/s. The linear velocity above keeps
    // its full 3 m/s.
    EXPECT_NEAR(rb.angularVelocity().y, 2.0f * std::exp(-0.05f), 1e-3f);  // angular drag 0.05
}

TEST_F(Bodies, VelocitySetBeforeTheBodyJoinsTheWorldIsKept) {
    GameObject& o = engine.createTemplate("Shot");
    auto& rb = o.addComponent<Rigidbody>();
    rb.useGravity = false;
    rb.setVelocity({0, 0, 4});
    o.addComponent<SphereCollider>();
    // The velocity is set on the template's body, so it has to survive both the copy and the
    // creation of the simulated body. It is read with no step in between.
    Rigidbody& copy = *engine.instantiate(o).getComponent<Rigidbody>();
    EXPECT_NEAR(copy.velocity().z, 4.0f, 1e-6f);
}

TEST_F(Bodies, FreezeAllHoldsABodyStillUnderForcesAndNoneReleasesIt) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    rb.setVelocity({2, 0, 0});
    rb.constraints = Rigidbody::FreezeAll;
    // Pins the numeric value of the mask: 126 is 2 + 4 + 8 + 16 + 32 + 64, six bits with bit 0
    // clear.
    EXPECT_EQ(Rigidbody::FreezeAll, 126);
    steps(1);
    // The reference pose is taken after one step under the constraints, so whatever that step did
    // is not counted as drift.
    glm::vec3 held = rb.transform().position();
    glm::quat heldRotation = rb.transform().rotation();
    for (int i = 0; i < 100; ++i) {
        rb.addForce({5000, 5000, 0});
        rb.addTorque({0, 300, 0});
        steps(1);
    }
    EXPECT_EQ(rb.transform().position(), held);
    EXPECT_EQ(rb.transform().rotation(), heldRotation);
    // Exactly zero: the 2 m/s given before freezing must be gone as well, not just kept from
    // showing in the position.
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));

    rb.constraints = Rigidbody::None;
    // Half a second of free fall is about 1.2 m, so a drop of 0.5 m shows that the body was
    // released and gravity acts on it again.
    steps(25);
    EXPECT_LT(rb.transform().position().y, held.y - 0.5f);
}

TEST_F(Bodies, FrozenAxesHoldWhileTheOthersMove) {
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    rb.constraints = Rigidbody::FreezePositionY | Rigidbody::FreezeRotation;
    rb.setVelocity({1, 0, 0});
    steps(50);
    // Gravity is still on here, so an unfrozen Y would have dropped about 4.9 m in this second,
    // while X covers 1 m/s * 1 s.
    EXPECT_NEAR(rb.transform().position().y, 5.0f, 1e-6f);
    EXPECT_NEAR(rb.transform().position().x, 1.0f, 1e-3f);
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    ground();
    GameObject& pusher = box("Pusher", {-3, 1, 0}, {1, 2, 4});
    auto& k = pusher.addComponent<Rigidbody>();
    k.bodyType = Rigidbody::Kinematic;
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    steps(5);
    for (int i = 0; i < 100; ++i) {
        pusher.transform().translate({0.05f, 0, 0});  // 2.5 m/s
        steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-4f);  // not moved by physics
    // The pusher travels 100 * 0.05 = 5 m, from -3 to 2, and is 1 m wide, so its leading face ends
    // at 2.5. The ball's centre has to be beyond that face.
    EXPECT_GT(rb.transform().position().x, 2.5f);               // pushed ahead of it
}

TEST_F(Bodies, MovingTheTransformOfADynamicBodyTeleportsIt) {
    ground();
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    // These steps give the simulation a pose of its own for the ball, which the Transform set next
    // has to replace instead of being overwritten by it.
    steps(10);
    rb.transform().setPosition({20, 3, 0});
    steps(1);
    EXPECT_NEAR(rb.transform().position().x, 20.0f, 1e-4f);
    EXPECT_GT(rb.transform().position().y, 2.9f);
}

TEST_F(Bodies, CollidersOnChildObjectsMoveWithTheBodyAbove) {
    ground();
    GameObject& crate = engine.createObject("Crate");
    crate.transform().setPosition({0, 3, 0});
    // The crate has a body but no collider of its own. Its shape comes from the two boxes on its
    // children, which rest at half their height, 0.5.
    crate.addComponent<Rigidbody>().mass = 10.0f;
    GameObject& left = engine.createObject("Left", &crate);
    left.transform().setLocalPosition({-1, 0, 0});
    left.addComponent<BoxCollider>();
    GameObject& right = engine.createObject("Right", &crate);
    right.transform().setLocalPosition({1, 0, 0});
    right.addComponent<BoxCollider>();
    steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(left.transform().position().x, -1.0f, 0.01f);
    EXPECT_EQ(left.getComponent<BoxCollider>()->attachedRigidbody(), crate.getComponent<Rigidbody>());
}

TEST_F(Bodies, CollidersEnabledBeforeTheirBodyJoinItAndFallBackToStaticWithoutIt) {
    GameObject& o = engine.createObject("Crate");
    o.transform().setPosition({0, 3, 0});
    auto& c = o.addComponent<BoxCollider>();
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    // The collider was added first and stood alone as static. Adding the body has to claim it at
    // once, without a step.
    auto& rb = o.addComponent<Rigidbody>();
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    steps(10);
    EXPECT_LT(o.transform().position().y, 3.0f);
    rb.setEnabled(false);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    glm::vec3 stopped = o.transform().position();
    steps(10);
    EXPECT_EQ(o.transform().position(), stopped);
}

TEST_F(Bodies, LayersThatDoNotMeetPassThroughEachOther) {
    ground().setLayer(3);
    Rigidbody& rb = ball("Ball", {0, 2, 0});
    rb.gameObject().setLayer(5);
    LayerMatrix layers;
    layers.setMeets(3, 5, false);
    world.setLayerMatrix(layers);
    // One second of fall takes the ball from 2 to about -2.9, well through the ground.
    steps(50);
    EXPECT_LT(rb.transform().position().y, -1.0f);
}

TEST_F(Bodies, ChangingTheLayerMatrixAppliesToContactsAlreadyUnderWay) {
    ground().setLayer(3);
    Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
    rb.gameObject().setLayer(5);
    steps(20);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f);
    LayerMatrix layers;
    layers.setMeets(3, 5, false);
    world.setLayerMatrix(layers);
    // The ball already rests on the ground, so a contact kept from before the change would hold it
    // at 0.5. Released, it falls about 1.8 m in these 0.6 s.
    steps(30);
    EXPECT_LT(rb.transform().position().y, -0.5f);
}

TEST_F(Bodies, BadFieldValuesAreReportedAndSimulatedSafely) {
    // The last argument is the mass, as the expected log line shows. Despite that mass and the
    // unknown body type set next, the ball still has to fall.
    Rigidbody& rb = ball("Ball", {0, 5, 0}, 0.5f, -2.0f);
    rb.bodyType = 9;
    GameObject& odd = engine.createObject("Odd");
    odd.setLayer(40);
    odd.addComponent<BoxCollider>();
    steps(10);
    EXPECT_LT(rb.transform().position().y, 5.0f);
    EXPECT_TRUE(logMentions("has mass -2"));
    EXPECT_TRUE(logMentions("has body type 9"));
    EXPECT_TRUE(logMentions("/Odd has layer 40, outside 0..31"));
}

}  // namespace
}  // namespace kerb::test
