#pragma once
#include "platform/physics/collider.h"

namespace kerb {

// A box of `size` (full edge lengths) around `center`, in the object's axes.
class BoxCollider : public Behaviour<BoxCollider, Collider> {
public:
    static constexpr const char* kType = "BoxCollider";
    static void describe(Describe<BoxCollider>& d);

    glm::vec3 size{1.0f};

    ColliderShape makeShape(glm::vec3 scale) const override;
};

}  // namespace kerb
