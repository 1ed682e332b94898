#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/handle.h"

namespace kerb {

class Collider;
class GameObject;

// The first solid collider a ray met.
struct RayHit {
    Handle<Collider> collider;
    Handle<GameObject> object;  // the collider's object
    std::string tag;            // that object's tag
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

}  // namespace kerb
