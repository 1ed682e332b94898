#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"
#include "platform/core/frame_clock.h"

namespace kerb::test {
namespace {

// A kinematic car has the velocity of the way its transform is moved each step, no spin at all while it
// goes straight, and no velocity at all from the first step it stands still.
TEST_F(PhysicsTest, AKinematicBodyHasTheVelocityOfItsMovesAndNoneStandingStill) {
    struct Case {
        const char* name;
        glm::vec3 shift;    // each step
        float turnDegrees;  // about the vertical, each step
    };
    const float step = FrameClock::kFixedStep;
    for (const Case& c : {Case{"still", {0, 0, 0}, 0.0f}, Case{"straight", {0.2f, 0, 0.1f}, 0.0f},
                          Case{"turning", {0, 0, 0.2f}, 1.5f}}) {
        SCOPED_TRACE(c.name);
        GameObject& car = box("Car", {3, 1, -2}, {2, 1, 4});
        car.transform().setRotation(glm::angleAxis(glm::radians(37.0f), glm::vec3(0, 1, 0)));
        Rigidbody& rb = car.addComponent<Rigidbody>();
        rb.bodyType = Rigidbody::Kinematic;
        steps(3);
        for (int i = 0; i < 10; ++i) {
            car.transform().translate(c.shift);
            car.transform().setRotation(glm::angleAxis(glm::radians(c.turnDegrees), glm::vec3(0, 1, 0)) *
                                        car.transform().rotation());
            steps(1);
            EXPECT_NEAR(glm::length(rb.velocity() - c.shift / step), 0.0f, 1e-3f);
            EXPECT_NEAR(glm::length(rb.angularVelocity() - glm::vec3(0, glm::radians(c.turnDegrees) / step, 0)), 0.0f,
                        1e-2f);
            if (c.turnDegrees == 0.0f) {
                EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.0f));  // not a rounding error's spin
            }
        }
        for (int i = 0; i < 3; ++i) {
            steps(1);
            EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
            EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.0f));
        }
        engine.destroy(car);
        steps(1);
    }
}

// A body switched between dynamic and kinematic while it runs does as its type says each time:
// kinematic, it holds where its transform puts it, and forces added to it meanwhile come to nothing;
// dynamic again, it falls straight down from there.
TEST_F(PhysicsTest, ABodySwitchedBetweenDynamicAndKinematicDoesAsItsTypeSays) {
    ground();
    Rigidbody& rb = ball("Ball", {0, 5, 0});
    steps(10);
    EXPECT_LT(rb.transform().position().y, 4.9f);
    rb.bodyType = Rigidbody::Kinematic;
    rb.transform().setPosition({0, 5, 0});
    for (int i = 0; i < 20; ++i) {
        rb.addForce({0, 0, 500});
        steps(1);
    }
    EXPECT_EQ(rb.transform().position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
    rb.bodyType = Rigidbody::Dynamic;
    steps(20);
    EXPECT_LT(rb.transform().position().y, 4.5f);
    EXPECT_NEAR(rb.transform().position().z, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kerb::test
