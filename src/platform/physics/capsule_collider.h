#pragma once
#include "platform/physics/collider.h"

namespace kerb {

// A capsule around `center`: `height` from end to end (caps included) along the object's X (direction
// 0), Y (1) or Z (2) axis, `radius` around it.
class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
public:
    static constexpr const char* kType = "CapsuleCollider";
    static void describe(Describe<CapsuleCollider>& d);

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape makeShape(glm::vec3 scale) const override;
};

}  // namespace kerb
