/*
 * Turns a radius, an end-to-end height and an axis into a Bullet capsule, whose own height is only
 * the straight part between the cap centres.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace kerb {

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    describeCollider(d);
    d.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::makeShape(glm::vec3 scale) const {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::warning("physics: CapsuleCollider on " + gameObject().path() + " has direction " + std::to_string(direction) +
                  " (0, 1 or 2 expected); it stands along Y");
        // Settled before `axis` indexes the scale below.
        axis = 1;
    }
    glm::vec3 s = glm::abs(scale);
    // The larger scale across the axis sets the radius, as a capsule's cross section must stay
    // round.
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(0.001f, std::fabs(radius) * across);
    // Height 2 with radius 0.5 at scale 1 leaves 1; a height under twice the radius leaves 0, a
    // sphere.
    float straight = std::max(0.0f, std::fabs(height) * s[axis] - 2.0f * r);
    ColliderShape shape;
    if (axis == 0)
        shape.shape = std::make_unique<btCapsuleShapeX>(r, straight);
    else if (axis == 1)
        shape.shape = std::make_unique<btCapsuleShape>(r, straight);
    else
        shape.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
    return shape;
}

}  // namespace kerb
