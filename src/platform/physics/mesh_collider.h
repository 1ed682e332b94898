#pragma once
#include <vector>

#include "platform/physics/collider.h"

namespace kerb {

// A static triangle mesh (roads, terrain, buildings): `vertices` in the object's local space and
// `triangles`, three vertex indices per triangle. It cannot move with a Rigidbody.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
public:
    static constexpr const char* kType = "MeshCollider";
    static void describe(Describe<MeshCollider>& d);

    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;

    ColliderShape makeShape(glm::vec3 scale) const override;
    bool canMove() const override { return false; }
};

}  // namespace kerb
