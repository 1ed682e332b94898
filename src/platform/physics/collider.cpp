/*
 * Hands a collider to the physics world when enabled and takes it out when disabled, through the
 * world kept in `world_`; the attached body is found through its entry.
 */
#include "platform/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/engine.h"
#include "platform/physics/physics_entries.h"

namespace kerb {

// Defined here because deleting through unique_ptr needs the complete Bullet types, which the
// header only forward declares.
ColliderShape::ColliderShape() = default;
ColliderShape::ColliderShape(ColliderShape&&) noexcept = default;
ColliderShape& ColliderShape::operator=(ColliderShape&&) noexcept = default;
ColliderShape::~ColliderShape() = default;

Rigidbody* Collider::attachedRigidbody() const {
    PhysicsWorld::ColliderEntry* e = entry_.value;
    if (!e) return nullptr;
    // Not placed yet: the body it is about to join.
    PhysicsWorld::BodyEntry* body = e->placed ? e->body : world_.value->bodyFor(gameObject());
    return body ? body->rigidbody.get() : nullptr;
}

void Collider::onEnable() {
    if (PhysicsWorld* world = engine().system<PhysicsWorld>()) world->add(*this);
}

void Collider::onDisable() {
    if (PhysicsWorld* world = world_.value) world->remove(*this);
}

}  // namespace kerb
