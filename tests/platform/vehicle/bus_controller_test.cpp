/*
 * Drives a simulated bus through fixed physics steps and checks its handling: braking, turning,
 * slopes, reverse, stability and repeatable runs. Most tests spawn a bus, hold a throttle and
 * steering command for a number of steps, or cruise at a set speed, and then compare speed,
 * position or lean with a range. The limits are mostly bands, so tuning may shift the figures a
 * little; exact equality is asked only of a frozen bus and of two runs with the same seed.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/wheel_collider.h"
#include "vehicle_fixture.h"

namespace kerb::test {
namespace {

using Bus = VehicleTest;

TEST_F(Bus, ItStandsOnItsWheelsWithTheBodyClearOfTheRoad) {
    BusController& bus = spawnBus();
    Transform& t = bus.transform();
    EXPECT_NEAR(t.position().y, 0.0f, 0.1f);
    EXPECT_GT(t.up().y, 0.999f);
    EXPECT_LT(std::fabs(bus.speed()), 0.01f);
    for (const auto& w : bus.rearWheels) EXPECT_TRUE(w->isGrounded());
}

// 50 km/h is about 13.9 m/s, so stopping within 10 to 30 metres means an average slowing of
// roughly 9.7 to 3.2 m/s².
TEST_F(Bus, FullBrakesStopItFromFiftyWithinABusStopsLength) {
    BusController& bus = spawnBus();
    while (bus.speedKmh() < 50.0f) drive(1, 0, 1);
    glm::vec3 from = bus.transform().position();
    int n = 0;
    // It ends just before standstill, because a brake held on a standing bus starts it backwards.
    // The count ends the loop if the bus never slows down.
    while (bus.speed() > 0.05f && n < 1000) {
        drive(-1, 0, 1);
        ++n;
    }
    float distance = glm::length(bus.transform().position() - from);
    EXPECT_GT(distance, 10.0f);
    EXPECT_LT(distance, 30.0f);
}

TEST_F(Bus, AtWalkingPaceItTurnsOnABusSizedCircle) {
    BusController& bus = spawnBus();
    // Lets the bus settle into a steady circle before its path is recorded.
    cruise(bus, 5.0f, 1.0f, 200);
    // The outer (left) front wheel's path over one full turn.
    WheelCollider& outer = *bus.frontWheels[0];
    std::vector<glm::vec3> path;
    float turned = 0.0f, lastYaw = bus.transform().yaw();
    while (turned < 360.0f && path.size() < 10000) {
        cruise(bus, 5.0f, 1.0f, 1);
        float yaw = bus.transform().yaw();
        // Takes the change in yaw as the short way round. From 359 to 1 degree: 1 - 359 + 540 =
        // 182, less 180 gives 2, where a plain difference would give -358 and spoil the sum.
        turned += std::fmod(yaw - lastYaw + 540.0f, 360.0f) - 180.0f;
        lastYaw = yaw;
        path.push_back(outer.worldPosition());
    }
    ASSERT_GE(turned, 360.0f);
    // The average of the points is the circle's centre only because they are evenly spaced over
    // one full turn, which steady speed and the 360 degree limit provide.
    glm::vec3 centre(0.0f);
    for (glm::vec3 p : path) centre += p;
    centre /= float(path.size());
    float radius = 0.0f;
    for (glm::vec3 p : path) radius += glm::length(glm::vec2(p.x - centre.x, p.z - centre.z));
    radius /= float(path.size());
    EXPECT_GT(radius, 10.0f);
    EXPECT_LT(radius, 13.0f);
}

TEST_F(Bus, TheHandBrakeHoldsItOnASlope) {
    glm::quat slope = glm::angleAxis(glm::radians(-8.0f), glm::vec3(1, 0, 0));  // rising towards +Z
    GameObject& hill = engine.createObject("Hill");
    // The box is 1 thick, so its middle is moved half of that along the slope's own downward
    // direction. Its top face then passes through (200, 0, 0), where the bus is placed.
    hill.transform().setPositionAndRotation(glm::vec3(200, 0, 0) + slope * glm::vec3(0, -0.5f, 0), slope);
    hill.addComponent<BoxCollider>().size = {60, 1, 120};
    BusController& bus = spawnBus(0, {200, 0.05f, 0}, slope);
    // These steps let the bus settle on its springs and brakes, so that this is not counted as
    // slipping.
    drive(0, 0, 150, true);
    glm::vec3 held = bus.transform().position();
    drive(0, 0, 250, true);
    EXPECT_LT(glm::length(bus.transform().position() - held), 0.03f);
    drive(0, 0, 250, false);  // released, it rolls back down
    EXPECT_LT(bus.transform().position().z, held.z - 1.0f);
}

TEST_F(Bus, FreezeAllHoldsItUnderFullThrottleAndNoneReleasesIt) {
    BusController& bus = spawnBus();
    Rigidbody& rb = *bus.gameObject().getComponent<Rigidbody>();
    rb.constraints = Rigidbody::FreezeAll;
    steps(1);
    glm::vec3 held = bus.transform().position();
    glm::quat heldRotation = bus.transform().rotation();
    drive(1, 1, 250);
    // Compared exactly: a frozen body may not drift at all, even by rounding.
    EXPECT_EQ(bus.transform().position(), held);
    EXPECT_EQ(bus.transform().rotation(), heldRotation);
    rb.constraints = Rigidbody::None;
    drive(1, 0, 250);
    EXPECT_GT(glm::length(bus.transform().position() - held), 3.0f);
}

TEST_F(Bus, HoldingTheBrakeAtAStandstillReversesAndTheAcceleratorBringsItBack) {
    BusController& bus = spawnBus();
    drive(-1, 0, 200);
    EXPECT_TRUE(bus.isReverse());
    EXPECT_EQ(bus.gear(), -1);
    EXPECT_LT(bus.speed(), -1.0f);
    EXPECT_GT(bus.speedKmh(), -bus.reverseTopSpeed - 2.0f);
    drive(1, 0, 300);  // brakes, stops, then drives forward
    EXPECT_FALSE(bus.isReverse());
    EXPECT_GT(bus.speed(), 1.0f);
}

TEST_F(Bus, InReverseItHoldsItsLimitHoweverLongTheBrakeIsHeld) {
    BusController& bus = spawnBus();
    float fastest = 0.0f;
    // Speeds are negative in reverse, so the minimum is the fastest. The checks after the loop ask
    // that it ends close to its limit and at no step passed it by more than 0.5 km/h.
    for (int i = 0; i < 4250; ++i) {  // 85 s backwards
        drive(-1, 0, 1);
        fastest = std::min(fastest, bus.speedKmh());
    }
    EXPECT_TRUE(bus.isReverse());
    EXPECT_LT(bus.speedKmh(), -bus.reverseTopSpeed + 1.0f);
    EXPECT_GT(fastest, -bus.reverseTopSpeed - 0.5f);
}

// Unlike the reverse that a held brake starts, this one swaps no pedals: the accelerator drives
// backwards and the brake only stops the bus, without changing the gear.
TEST_F(Bus, InAReverseChosenByTheGearButtonTheAcceleratorDrivesBackwards) {
    BusController& bus = spawnBus();
    bus.ToggleGear();
    drive(1, 0, 150);
    EXPECT_LT(bus.speed(), -1.0f);
    drive(-1, 0, 200);  // the brake stops it and stays a brake
    EXPECT_NEAR(bus.speed(), 0.0f, 0.05f);
    EXPECT_TRUE(bus.isReverse());
    bus.ToggleGear();
    drive(1, 0, 150);
    EXPECT_GT(bus.speed(), 1.0f);
}

TEST_F(Bus, SteeringNarrowsWithSpeed) {
    BusController& bus = spawnBus();
    drive(0, 1, 50);
    EXPECT_NEAR(bus.steerAngle(), bus.maxSteerAngle, 0.5f);
    EXPECT_GT(bus.frontWheels[1]->steerAngle, bus.frontWheels[0]->steerAngle);  // the inner wheel turns more
    drive(0, 0, 50);
    // Steering is straight while it gains speed, and 5 above the fade speed leaves room for the
    // steering to slow the bus without widening the angle again.
    cruise(bus, bus.steerFadeSpeed + 5.0f, 0.0f, 1500);
    cruise(bus, bus.steerFadeSpeed + 5.0f, 1.0f, 25);
    EXPECT_NEAR(bus.steerAngle(), bus.highSpeedSteerAngle, 0.5f);
}

TEST_F(Bus, ItStaysUprightThroughAnOrdinaryCityTurn) {
    BusController& bus = spawnBus();
    cruise(bus, 40.0f, 0.0f, 600);
    // The y part of the up vector is the cosine of the lean, so the smallest value is the largest
    // lean; 6 degrees gives about 0.995.
    float minUp = 1.0f;
    for (int i = 0; i < 300; ++i) {
        cruise(bus, 40.0f, 1.0f, 1);
        minUp = std::min(minUp, bus.transform().up().y);
    }
    EXPECT_GT(minUp, std::cos(glm::radians(6.0f)));
    for (int i = 0; i < 300; ++i) {
        // Whole-number division switches sides every 50 steps: steps 0 to 49 steer left, 50 to 99
        // right.
        cruise(bus, 40.0f, i / 50 % 2 ? 1.0f : -1.0f, 1);  // a slalom
        minUp = std::min(minUp, bus.transform().up().y);
    }
    EXPECT_GT(minUp, std::cos(glm::radians(8.0f)));
}

TEST_F(Bus, ACarRunningIntoItsSideDoesNotTipIt) {
    BusController& bus = spawnBus();
    GameObject& car = engine.createObject("Car");
    car.transform().setPosition({-8.0f, 0.8f, 1.0f});
    auto& rb = car.addComponent<Rigidbody>();
    rb.mass = 1300.0f;
    car.addComponent<BoxCollider>().size = {4.2f, 1.5f, 1.8f};
    steps(1);
    rb.setVelocity({14.0f, 0, 0});  // 50 km/h, square into the side
    float minUp = 1.0f;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        minUp = std::min(minUp, bus.transform().up().y);
    }
    // Without a hit the car would keep most of its 14 m/s and be far beyond the bus by now; the
    // distance check below rules that out as well.
    EXPECT_LT(rb.velocity().x, 8.0f);  // it did hit the bus
    EXPECT_LT(glm::length(car.transform().position() - bus.transform().position()), 6.0f);
    EXPECT_GT(minUp, std::cos(glm::radians(8.0f)));
}

TEST_F(Bus, DisabledItTakesNoInputAndStandsOnItsBrakes) {
    BusController& bus = spawnBus();
    cruise(bus, 30.0f, 0.0f, 500);
    bus.setEnabled(false);
    // Full throttle is held throughout, so coming to rest shows that the input is ignored.
    drive(1, 0, 300);
    EXPECT_NEAR(bus.speed(), 0.0f, 0.05f);
    bus.setEnabled(true);
    drive(1, 0, 100);
    EXPECT_GT(bus.speed(), 1.0f);
}

// Each run has an engine of its own, seeded before the first draw. The blocks and the driving
// commands share one random sequence, so adding or moving a draw changes everything after it.
TEST(BusRuns, TheSameInputsAndSeedGiveTheSamePoseAfterAThousandSteps) {
    auto run = [](uint64_t seed) {
        Engine engine;
        engine.addSystem(std::make_unique<PhysicsWorld>(engine));
        engine.random().setSeed(seed);
        GameObject& ground = engine.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {4000, 1, 4000};
        for (int i = 0; i < 20; ++i) {
            GameObject& b = engine.createObject("Block");
            b.transform().setPosition({engine.random().range(-60.0f, 60.0f), 1, engine.random().range(20.0f, 200.0f)});
            b.addComponent<BoxCollider>().size = {2, 2, 2};
        }
        // The bus and the test share this object, so a command written here is what the bus reads
        // in later steps.
        auto script = std::make_shared<ScriptedVehicleInput>();
        GameObject& bus = engine.instantiate(game::buildBusTemplate(engine, 2, "Bus"));
        bus.getComponent<BusController>()->setInput(script);
        for (int step = 0; step < 1000; ++step) {
            // A new command every 50 steps, with the hand brake on about one time in ten. Values
            // in braces are evaluated from left to right, which keeps the order of the draws
            // fixed.
            if (step % 50 == 0)
                script->command = {engine.random().range(-0.3f, 1.0f), engine.random().range(-1.0f, 1.0f),
                                   engine.random().value() < 0.1f};
            engine.frame(FrameClock::kFixedStep);
        }
        EXPECT_EQ(engine.errorCount(), 0);
        return std::make_pair(bus.transform().position(), bus.transform().rotation());
    };
    auto first = run(7);
    auto second = run(7);
    // Exact comparison on purpose: a tiny difference would already show that the two runs had
    // parted.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_GT(glm::length(first.first), 20.0f);  // it did drive somewhere
}

}  // namespace
}  // namespace kerb::test
