/*
 * Puts a four-wheeled cart on flat ground and checks suspension, drive, brakes and steering
 * against hand calculations. The fixture class builds the cart and keeps its wheels in a list.
 * drive() writes torque, brake and steering to them and runs one step at a time, and the tests
 * read speed, pose and wheel state afterwards. Most tests first run about a second without input
 * so that the cart has settled on its springs before anything is measured.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/wheel_collider.h"

namespace kerb::test {
namespace {

// A 1,000 kg cart on four wheels, 2.5 m between the axles, standing on flat ground.
class Wheels : public PhysicsTest {
protected:
    Wheels() {
        ground();
        GameObject& cart = engine.createObject("Cart");
        cart.transform().setPosition({0, 0.6f, 0});
        body = &cart.addComponent<Rigidbody>();
        body->mass = 1000.0f;
        body->centerOfMass = {0, -0.2f, 0};
        GameObject& shell = engine.createObject("Shell", &cart);
        shell.transform().setLocalPosition({0, 0.5f, 0});
        shell.addComponent<BoxCollider>().size = {1.6f, 0.6f, 3.6f};
        // The order matters to drive(): indices 0 and 1 are the front wheels at z = +1.25, and 2
        // and 3 the rear ones.
        for (glm::vec3 at : {glm::vec3(-0.8f, 0, 1.25f), glm::vec3(0.8f, 0, 1.25f), glm::vec3(-0.8f, 0, -1.25f),
                             glm::vec3(0.8f, 0, -1.25f)}) {
            GameObject& w = engine.createObject("Wheel", &cart);
            w.transform().setLocalPosition(at);
            auto& wheel = w.addComponent<WheelCollider>();
            wheel.radius = 0.35f;
            wheel.suspensionDistance = 0.3f;
            wheel.suspensionSpring = 40000.0f;
            wheel.suspensionDamper = 4000.0f;
            wheels.push_back(&wheel);
        }
    }
    void drive(float torque, float brake, float steer, int n) {
        for (int i = 0; i < n; ++i) {
            for (size_t k = 0; k < wheels.size(); ++k) {
                // The rear wheels are driven, the front ones steer, and the brake acts on all
                // four.
                wheels[k]->motorTorque = k >= 2 ? torque : 0.0f;
                wheels[k]->brakeTorque = brake;
                wheels[k]->steerAngle = k < 2 ? steer : 0.0f;
            }
            steps(1);
        }
    }
    float forwardSpeed() const { return glm::dot(body->velocity(), body->transform().forward()); }

    Rigidbody* body;
    std::vector<WheelCollider*> wheels;
};

TEST_F(Wheels, TheSuspensionCarriesTheCartAtRestOnItsSprings) {
    drive(0, 0, 0, 150);
    // A quarter of the weight, 2452.5 N. On a 40,000 N/m spring that is 0.061 m, or about 0.20 of
    // the 0.3 m travel, since compression() gives a fraction and not metres.
    float perWheel = 1000.0f * 9.81f / 4.0f;
    for (WheelCollider* w : wheels) {
        ASSERT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->groundHit(hit));
        EXPECT_NEAR(hit.force, perWheel, perWheel * 0.1f);
        EXPECT_NEAR(w->compression(), perWheel / 40000.0f / 0.3f, 0.05f);
        EXPECT_NEAR(w->worldPosition().y, 0.35f, 0.01f);  // the wheel stands on the ground
    }
    EXPECT_LT(glm::length(body->velocity()), 0.01f);
}

TEST_F(Wheels, MotorTorqueDrivesForwardAndTheWheelsRollWithTheGround) {
    drive(0, 0, 0, 50);
    drive(300, 0, 0, 150);  // 2 x 300 N m / 0.35 m on 1,000 kg: about 1.7 m/s^2
    float v = forwardSpeed();
    EXPECT_NEAR(v, 1.7f * 3.0f, 0.5f);
    float expectedRpm = v / (2.0f * glm::pi<float>() * 0.35f) * 60.0f;
    // Wheel 0 has no motor torque, so its speed comes from rolling alone. At 5.1 m/s and 2.2 m
    // round, that is about 139 turns a minute.
    EXPECT_NEAR(wheels[0]->rpm(), expectedRpm, expectedRpm * 0.02f);
    EXPECT_NEAR(body->transform().position().x, 0.0f, 0.01f);
}

TEST_F(Wheels, BrakesStopTheCartAndHoldItWithoutCreeping) {
    drive(0, 0, 0, 50);
    drive(400, 0, 0, 150);
    drive(0, 1500, 0, 150);
    EXPECT_LT(std::fabs(forwardSpeed()), 0.01f);
    glm::vec3 stopped = body->transform().position();
    drive(0, 1500, 0, 100);
    // Two further seconds under the brake may move the cart by less than 2 mm.
    EXPECT_LT(glm::length(body->transform().position() - stopped), 0.002f);
    EXPECT_NEAR(wheels[0]->rpm(), 0.0f, 0.1f);
}

TEST_F(Wheels, APositiveSteerAngleTurnsRight) {
    drive(0, 0, 0, 50);
    drive(200, 0, 20, 150);
    EXPECT_GT(body->transform().position().x, 0.5f);
    float yaw = body->transform().yaw();
    EXPECT_GT(yaw, 10.0f);
    // The two bounds together reject a left turn whether yaw is given as -10 or as 350 degrees.
    EXPECT_LT(yaw, 180.0f);
}

TEST_F(Wheels, AWheelInTheAirHangsAtFullTravelAndSpinsUpUnderTheMotor) {
    body->transform().setPosition({0, 5, 0});
    body->useGravity = false;
    drive(50, 0, 0, 10);
    EXPECT_FALSE(wheels[2]->isGrounded());
    // With gravity off the body stays at y = 5, and the wheel hangs the full 0.3 m of its travel
    // below its mount.
    EXPECT_NEAR(wheels[2]->worldPosition().y, 5.0f - 0.3f, 1e-3f);
    float inertia = 0.5f * 20.0f * 0.35f * 0.35f;
    // The inertia comes to 1.225, so 50 N m over 10 * 0.02 s gives about 8.16 rad/s, or 78 rpm.
    // The front wheel gets no torque and stays still.
    float omega = 50.0f / inertia * 0.2f;  // ten steps
    EXPECT_NEAR(wheels[2]->rpm(), omega * 60.0f / (2.0f * glm::pi<float>()), 0.5f);
    EXPECT_NEAR(wheels[0]->rpm(), 0.0f, 1e-3f);
}

TEST_F(Wheels, AFrozenBodyDoesNotMoveUnderFullTorque) {
    drive(0, 0, 0, 50);
    body->constraints = Rigidbody::FreezeAll;
    steps(1);
    glm::vec3 held = body->transform().position();
    drive(1000, 0, 30, 100);
    EXPECT_EQ(body->transform().position(), held);
}

TEST_F(Wheels, TheVisualFollowsTheWheel) {
    GameObject& mesh = engine.createObject("WheelMesh");
    wheels[0]->visual = Handle<GameObject>(mesh);
    drive(0, 0, 15, 60);
    EXPECT_NEAR(glm::length(mesh.transform().position() - wheels[0]->worldPosition()), 0.0f, 1e-4f);
    // The axle is the wheel's own X axis. Rolling turns the wheel about it and leaves its
    // direction alone, so the steering angle can be read from it: turned by 15 degrees it is (cos
    // 15, 0, -sin 15), hence the minus sign in atan2.
    glm::vec3 axle = mesh.transform().rotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(-axle.z, axle.x)), 15.0f, 0.5f);
}

}  // namespace
}  // namespace kerb::test
