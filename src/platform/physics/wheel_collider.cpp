/*
 * Enters a wheel in the physics world and turns the state of its last step into a pose. WheelSet
 * writes grounded_, travel_, hitDistance_, spin_ and hit_ during the step, and the getters here
 * read them. Position and rotation both work along suspensionFrame(), so the wheel follows the
 * body's axes even if its own object is turned.
 */
#include "platform/physics/wheel_collider.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/physics/physics_entries.h"

namespace kerb {

void WheelCollider::describe(Describe<WheelCollider>& d) {
    d.field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("mass", &WheelCollider::mass)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("suspensionDamper", &WheelCollider::suspensionDamper)
        .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("visual", &WheelCollider::visual);
}

void WheelCollider::onEnable() {
    if (PhysicsWorld* world = engine().system<PhysicsWorld>()) world->add(*this);
}

void WheelCollider::onDisable() {
    // WheelSet clears world_ when it is destroyed before the wheel, so the null test skips a world
    // that is gone.
    if (PhysicsWorld* world = world_.value) world->remove(*this);
    grounded_ = false;
    rpm_ = 0.0f;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    PhysicsWorld::WheelEntry* e = entry_.value;
    return e && e->body ? e->body->rigidbody.get() : nullptr;
}

glm::vec3 WheelCollider::anchor() const { return transform().transformPoint(center); }

const Transform& WheelCollider::suspensionFrame() const {
    const Rigidbody* body = attachedRigidbody();
    return body ? body->transform() : transform();
}

bool WheelCollider::groundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float WheelCollider::compression() const {
    // travel_ exceeds suspensionDistance once the wheel is on its bump stop, hence the clamp.
    return suspensionDistance > 0.0f ? std::clamp(travel_ / suspensionDistance, 0.0f, 1.0f) : 0.0f;
}

glm::vec3 WheelCollider::worldPosition() const { return positionOn(suspensionFrame()); }

glm::quat WheelCollider::worldRotation() const { return rotationOn(suspensionFrame()); }

glm::vec3 WheelCollider::positionOn(const Transform& frame) const {
    // With radius 0.5, a hit at 0.7 puts the centre 0.2 below the anchor; a hit at 0.4 gives -0.1,
    // which the next line holds at 0.
    float drop = grounded_ ? hitDistance_ - radius : std::max(0.0f, suspensionDistance);
    return anchor() - frame.up() * std::max(0.0f, drop);
}

glm::quat WheelCollider::rotationOn(const Transform& frame) const {
    // Applied right to left: rolling comes first, then steering, so the axle turns with the
    // steering.
    return frame.rotation() * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(spin_), glm::vec3(1, 0, 0));
}

}  // namespace kerb
