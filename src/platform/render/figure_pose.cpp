#include "platform/render/figure_pose.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace kerb {
namespace {

constexpr float kStepsPerSecond = 1.8f;  // one stride (two steps) every 1.1 s, an easy walking pace
constexpr float kWalkSwing = 30.0f;
constexpr float kIdleSway = 2.0f;

float cycle(double time, float rate, float phase) {
    double t = time * double(rate) + double(phase);
    return float((t - std::floor(t)) * glm::two_pi<double>());
}

// A limb hanging from `pivot`, `length` long, swung forward by `degrees` about the sideways axis.
glm::mat4 limb(glm::vec3 pivot, float length, float thickness, float degrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pivot);
    // A positive angle about +X turns down (-Y) towards back (-Z); forward is +Z, so negate.
    m = glm::rotate(m, glm::radians(-degrees), glm::vec3(1, 0, 0));
    m = glm::translate(m, glm::vec3(0, -length * 0.5f, 0));
    // The capsule is 2 tall and 1 wide.
    return glm::scale(m, glm::vec3(thickness, length * 0.5f, thickness));
}

}  // namespace

float FigurePose::legSwing(double time, float moveSpeed, float phase) {
    if (moveSpeed > 0.0f) return kWalkSwing * std::sin(cycle(time, kStepsPerSecond * 0.5f, phase));
    return kIdleSway * std::sin(cycle(time, 0.3f, phase));
}

std::array<FigurePose::Part, FigurePose::kParts> FigurePose::at(double time, float moveSpeed, float phase) {
    float swing = legSwing(time, moveSpeed, phase);
    bool walking = moveSpeed > 0.0f;
    // The body rises a little as each leg passes under it.
    float bob = walking ? 0.035f * std::abs(std::cos(cycle(time, kStepsPerSecond * 0.5f, phase))) : 0.0f;
    float hip = 0.88f + bob, shoulder = 1.41f + bob;
    float armSwing = walking ? -0.8f * swing : swing;

    glm::mat4 body = glm::scale(glm::translate(glm::mat4(1.0f), {0, 1.15f + bob, 0}), {0.38f, 0.56f, 0.22f});
    glm::mat4 head = glm::scale(glm::translate(glm::mat4(1.0f), {0, 1.6f + bob, 0}), glm::vec3(0.25f));
    return {{
        {"cube", Role::Clothes, body},
        {"sphere", Role::Skin, head},
        {"capsule", Role::Trousers, limb({-0.1f, hip, 0}, 0.86f, 0.16f, swing)},
        {"capsule", Role::Trousers, limb({0.1f, hip, 0}, 0.86f, 0.16f, -swing)},
        {"capsule", Role::Clothes, limb({-0.255f, shoulder, 0}, 0.66f, 0.11f, armSwing)},
        {"capsule", Role::Clothes, limb({0.255f, shoulder, 0}, 0.66f, 0.11f, -armSwing)},
    }};
}

}  // namespace kerb
