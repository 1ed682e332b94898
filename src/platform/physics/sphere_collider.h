#pragma once
#include "platform/physics/collider.h"

namespace kerb {

// A sphere of `radius` around `center`, scaled by the largest of the object's scale factors.
class SphereCollider : public Behaviour<SphereCollider, Collider> {
public:
    static constexpr const char* kType = "SphereCollider";
    static void describe(Describe<SphereCollider>& d);

    float radius = 0.5f;

    ColliderShape makeShape(glm::vec3 scale) const override;
};

}  // namespace kerb
