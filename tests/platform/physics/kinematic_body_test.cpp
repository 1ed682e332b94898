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

}  // namespace
}  // namespace kerb::test
