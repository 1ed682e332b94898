#include "game/vehicle/camera_follow.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/core/engine.h"

namespace kerb::game {
namespace {
// Share of the remaining way covered per scaled second; 20 frames a second or slower land on the goal.
constexpr float kCatchUp = 20.0f;
}  // namespace

void CameraFollow::describe(Describe<CameraFollow>& d) {
    d.field("target", &CameraFollow::target).contract([](const CameraFollow& f, ContractReport& r) {
        if (f.target.id.empty()) r.violation("CameraFollow target is not set");
    });
}

void CameraFollow::start() {
    glm::vec3 own = transform().position();
    glm::vec3 followed = target->transform().position();
    XOffset = own.x - followed.x;
    ZOffset = own.z - followed.z;
}

void CameraFollow::update() {
    glm::vec3 own = transform().position();
    glm::vec3 followed = target->transform().position();
    glm::vec3 goal(followed.x + XOffset, own.y, followed.z + ZOffset);
    float t = std::clamp(kCatchUp * engine().clock().deltaTime(), 0.0f, 1.0f);
    transform().setPosition(glm::mix(own, goal, t));
}

}  // namespace kerb::game
