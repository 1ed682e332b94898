/*
 * Checks the bus's driving script at two levels. The rule tests call its calculations directly on
 * a bare Basicmovement, without an engine. The fixture hangs a whole vehicle in the air, feeds it
 * scripted axes and buttons, and reads back wheel torques, steering angles, mesh rotations and
 * lamp materials. Frame length matters: steps() gives one physics step per frame, while shorter
 * frames run the per-frame work alone and so leave wheel speeds and hand-set fields as they were.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/vehicle/basicmovement.h"
#include "platform/core/frame_clock.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

TEST(BasicmovementRules, WheelSpeedRoundsHalvesToEven) {
    struct Case {
        float radius, rpm, speed;
    };
    // The rpm values make radius x 6 x rpm x 60 / 1000 land exactly on the half in single precision.
    const Case cases[] = {
        {0.5f, 13.8888893f, 2.0f},   // 2.5
        {0.4f, 24.3055534f, 4.0f},   // 3.5
        {0.5f, -13.8888893f, -2.0f}, // -2.5
        {0.5f, 100.0f, 18.0f},
        {0.5f, 1944.44446f, 350.0f},
        {0.5f, 1950.0f, 351.0f},
        {0.5f, -550.0f, -99.0f},
        {0.0f, 500.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(Basicmovement::wheelSpeed(c.radius, c.rpm), c.speed) << c.radius << " " << c.rpm;
}

TEST(BasicmovementRules, MotorDrivesBetweenReverseAndTopSpeedWithoutTheHandBrake) {
    struct Case {
        float speed;
        bool braked, drives;
    };
    // Speeds come out of wheelSpeed as whole numbers, so 350 and 351, and -99 and -100, are
    // neighbours on either side of a limit. The hand brake rules out the motor even at a speed
    // where it would drive.
    const Case cases[] = {{0, false, true},   {350, false, true}, {351, false, false}, {-99, false, true},
                          {-100, false, false}, {0, true, false},  {200, true, false}};
    Basicmovement b;
    for (const Case& c : cases) {
        b.currentspeed = c.speed;
        b.braked = c.braked;
        EXPECT_EQ(b.motorDrives(), c.drives) << c.speed << (c.braked ? " braked" : "");
    }
}

TEST(BasicmovementRules, SteeringLockNarrowsWithBodySpeed) {
    // The lock falls in a straight line from 50 at rest to 5 at speed 50 and stays there: at 10 it
    // is 50 - 45 * 10 / 50 = 41, and at 80 still 5.
    const std::pair<float, float> cases[] = {{0, 50}, {25, 27.5f}, {50, 5}, {80, 5}, {10, 41}};
    Basicmovement b;
    for (auto [speed, lock] : cases) EXPECT_FLOAT_EQ(b.steeringLock(speed), lock) << speed;
}

// A vehicle hanging in the air with gravity off, so its wheels spin freely under the motor; input from
// a script. Frames of one physics step each.
class BasicmovementTest : public test::EngineTest {
protected:
    BasicmovementTest() {
        engine.addSystem(std::make_unique<PhysicsWorld>(engine));
        input = &engine.addSystem(std::make_unique<InputSystem>(engine));
        Engine::Batch batch(engine);
        GameObject& car = engine.createObject("Car");
        car.transform().setPosition({0.0f, 10.0f, 0.0f});
        body = &car.addComponent<Rigidbody>();
        body->mass = 1200.0f;
        body->useGravity = false;
        car.addComponent<BoxCollider>().size = {1.8f, 1.0f, 4.0f};
        control = &car.addComponent<Basicmovement>();
        WheelCollider* wheels[4];
        Handle<GameObject> meshes[4];
        // The order is front then rear on the +x side, then front then rear on the -x side. The
        // handle assignments below rely on it, and wheels and meshes must keep the same index so
        // that each mesh turns with its own wheel.
        const glm::vec3 at[4] = {{0.9f, 0, 1.4f}, {0.9f, 0, -1.4f}, {-0.9f, 0, 1.4f}, {-0.9f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = engine.createObject("Wheel" + std::to_string(i), &car);
            w.transform().setLocalPosition(at[i]);
            wheels[i] = &w.addComponent<WheelCollider>();
            wheels[i]->radius = 0.4f;
            // The mesh hangs under the car, not under its wheel, so any spin it shows was put
            // there by the script.
            meshes[i] = engine.createObject("Mesh" + std::to_string(i), &car);
        }
        control->rfw = wheels[0], control->rbw = wheels[1], control->lfw = wheels[2], control->lbw = wheels[3];
        control->frw = meshes[0], control->brw = meshes[1], control->flw = meshes[2], control->blw = meshes[3];
        for (Handle<GameObject>* lamp : {&control->lightp, &control->lightp1}) {
            GameObject& l = engine.createObject("Lamp", &car);
            l.addComponent<MeshRenderer>();
            *lamp = l;
        }
        // The materials carry names alone, which is all the lamp test compares.
        control->ibl = {"lamp_idle"};
        control->bbl = {"lamp_brake"};
        control->rbl = {"lamp_reverse"};
    }

    // The values stay set over the following frames until changed, so one call serves a whole loop
    // of steps. Leaving out the second argument centres the steering again.
    void throttle(float vertical, float horizontal = 0.0f) {
        input->setAxis(InputSource::Script, "Vertical", vertical);
        input->setAxis(InputSource::Script, "Horizontal", horizontal);
    }
    void handBrake(bool held) { input->setButton(InputSource::Script, "Jump", held); }
    // With frames exactly one fixed step long, a test can say what holds after the nth physics
    // step.
    void steps(int n) { frames(n, FrameClock::kFixedStep); }
    WheelCollider& wheel(const Handle<WheelCollider>& w) { return *w; }

    InputSystem* input;
    Rigidbody* body;
    Basicmovement* control;
};

TEST_F(BasicmovementTest, RearWheelsDriveAndTheSpeedFollowsTheLeftRearWheel) {
    throttle(1.0f);
    for (int i = 0; i < 20; ++i) {
        // The script takes its speed from the wheel before physics turns it further in the same
        // step, so the rpm has to be read before stepping. Read afterwards, it would already
        // belong to the next step.
        float rpm = wheel(control->lbw).rpm();  // what the coming step reads
        steps(1);
        EXPECT_EQ(control->currentspeed, Basicmovement::wheelSpeed(0.4f, rpm));
        EXPECT_EQ(wheel(control->rbw).motorTorque, 350.0f);
        EXPECT_EQ(wheel(control->lbw).motorTorque, 350.0f);
        EXPECT_EQ(wheel(control->rfw).motorTorque, 0.0f);
        EXPECT_EQ(wheel(control->lfw).motorTorque, 0.0f);
        EXPECT_EQ(wheel(control->rbw).brakeTorque, 0.0f) << "the throttle is held";
    }
    EXPECT_GT(control->currentspeed, 0.0f);
}

TEST_F(BasicmovementTest, NoThrottleCoastsOnTheRearBrakes) {
    throttle(0.0f);
    steps(3);
    EXPECT_EQ(wheel(control->rbw).brakeTorque, 20.0f);
    EXPECT_EQ(wheel(control->lbw).brakeTorque, 20.0f);
    EXPECT_EQ(wheel(control->rbw).motorTorque, 0.0f);
    // Coasting brakes the rear pair alone, and with 20 rather than the hand brake's 100.
    EXPECT_EQ(wheel(control->rfw).brakeTorque, 0.0f);
}

TEST_F(BasicmovementTest, HandBrakeHoldsTheRearWheelsAndLetsGoOneStepLate) {
    throttle(1.0f);
    handBrake(true);
    // The first pass already expects no motor torque, although the throttle is held throughout:
    // pressing the hand brake acts in the same step, unlike letting go.
    for (int i = 0; i < 5; ++i) {
        steps(1);
        EXPECT_TRUE(control->braked);
        EXPECT_EQ(wheel(control->rbw).motorTorque, 0.0f);
        EXPECT_EQ(wheel(control->lbw).motorTorque, 0.0f);
        EXPECT_EQ(wheel(control->rbw).brakeTorque, 100.0f);
        EXPECT_EQ(wheel(control->lbw).brakeTorque, 100.0f);
    }
    handBrake(false);
    steps(1);  // the drive still reads the last step's hand brake
    EXPECT_FALSE(control->braked);
    // For this one step the rear wheels have neither drive nor brake: the brake torque is gone,
    // but the motor waits until the next step sees the hand brake released.
    EXPECT_EQ(wheel(control->lbw).motorTorque, 0.0f);
    EXPECT_EQ(wheel(control->lbw).brakeTorque, 0.0f);
    steps(1);
    EXPECT_EQ(wheel(control->lbw).motorTorque, 350.0f);
}

TEST_F(BasicmovementTest, FrontWheelsSteerWithALockThatNarrowsWithSpeed) {
    struct Case {
        float bodySpeed, horizontal, steer;
    };
    // The angle is the lock for the body's speed times the axis: at 25 the lock is 27.5, and -0.5
    // of it is -13.75. Speed 60 is past the narrowing and keeps the lock of 5.
    const Case cases[] = {{0, 1, 50}, {25, 1, 27.5f}, {25, -0.5f, -13.75f}, {60, 1, 5}};
    for (const Case& c : cases) {
        body->setVelocity({0.0f, 0.0f, c.bodySpeed});
        throttle(0.0f, c.horizontal);
        steps(1);
        EXPECT_FLOAT_EQ(wheel(control->lfw).steerAngle, c.steer) << c.bodySpeed;
        EXPECT_FLOAT_EQ(wheel(control->rfw).steerAngle, c.steer) << c.bodySpeed;
        EXPECT_EQ(wheel(control->lbw).steerAngle, 0.0f);
    }
}

TEST_F(BasicmovementTest, WheelMeshesSpinWithTheirWheels) {
    throttle(1.0f);
    steps(10);
    float rpm = wheel(control->lbw).rpm();
    ASSERT_GT(rpm, 0.0f);
    glm::quat before = control->blw->transform().localRotation();
    frames(1, 0.01f);  // too short for a physics step: the wheels keep their rpm
    // The rotation from before to after, in the mesh's own frame, so the pose it had already
    // reached drops out.
    glm::quat turn = glm::inverse(before) * control->blw->transform().localRotation();
    // Degrees turned are seconds * rpm / 60 * 360, which for 0.01 s is 0.06 * rpm: 6 degrees at
    // 100 rpm.
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 0.01f * rpm / 60.0f * 360.0f, 1e-3f);
    glm::vec3 axis = glm::axis(turn);
    // An angle and axis can describe a turn with either sign of the axis, so only its size is
    // compared.
    EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-4f) << "about its own x axis";
}

TEST_F(BasicmovementTest, RearLampsShowBrakingReversingOrIdle) {
    struct Case {
        float speed, vertical;
        bool braked;
        const char* lamp;
    };
    // Pulling back shows the reverse lamp when rolling backwards, even with the hand brake on, and
    // the brake lamp when rolling forward. Throttle forward shows the brake lamp when the hand
    // brake holds a vehicle that stands or rolls back. At exactly 0, pulling back is still idle.
    const Case cases[] = {
        {5, -1, false, "lamp_brake"},  // pulling back while rolling forward
        {0, 1, true, "lamp_brake"},    // throttle forward against the hand brake
        {-3, 1, true, "lamp_brake"},
        {0, 1, false, "lamp_idle"},    // standing with throttle forward
        {5, 1, false, "lamp_idle"},
        {-5, -1, false, "lamp_reverse"},
        {-5, -1, true, "lamp_reverse"},
        {0, -1, false, "lamp_idle"},
    };
    // One full step first, so the script has run before its fields are overwritten by hand.
    steps(1);
    for (const Case& c : cases) {
        throttle(c.vertical);
        control->currentspeed = c.speed;
        control->braked = c.braked;
        // Frame times add up towards the next physics step: eight cases of 0.001 s come to 0.008
        // s, still short of one. A step in between would recompute the speed and the hand brake
        // and undo the values set above.
        frames(1, 0.001f);  // no physics step: the lamps read the values just set
        for (const Handle<GameObject>& lamp : {control->lightp, control->lightp1})
            EXPECT_EQ(lamp->getComponent<MeshRenderer>()->material.name, c.lamp)
                << c.speed << " " << c.vertical << " " << c.braked;
    }
}

}  // namespace
}  // namespace kerb::game
