/*
 * Registers the box's fields and builds its Bullet shape at the object's scale.
 */
#include "platform/physics/box_collider.h"

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>

#include "platform/physics/bullet_math.h"

namespace kerb {

void BoxCollider::describe(Describe<BoxCollider>& d) {
    describeCollider(d);
    d.field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::makeShape(glm::vec3 scale) const {
    ColliderShape s;
    // Bullet takes half extents: an edge of 2 at scale -3 gives 3, and a flat one becomes 0.001.
    s.shape = std::make_unique<btBoxShape>(toBt(glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(0.001f))));
    return s;
}

}  // namespace kerb
