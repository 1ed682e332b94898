/*
 * Builds a Bullet sphere from the collider's radius and the object's scale.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

namespace kerb {

void SphereCollider::describe(Describe<SphereCollider>& d) {
    describeCollider(d);
    d.field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::makeShape(glm::vec3 scale) const {
    float factor = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    ColliderShape s;
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; the floor keeps a zero radius or scale from giving
    // a zero-sized sphere.
    s.shape = std::make_unique<btSphereShape>(std::max(0.001f, std::fabs(radius) * factor));
    return s;
}

}  // namespace kerb
