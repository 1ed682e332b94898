/*
 * Hands velocities and forces to the Bullet body behind entry_ while the component is in a physics
 * world, and works from its own stored velocities and its transform while it is not. Enabling
 * registers the component with the engine's PhysicsWorld, and disabling takes it out of the world
 * it joined. Setting a velocity or applying a force also wakes the body, because Bullet does not
 * move a sleeping one.
 */
#include "platform/physics/rigidbody.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_entries.h"

namespace kerb {

// The mass test is a negated range so that a NaN mass, which fails both comparisons, is reported
// as well.
void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("bodyType", &Rigidbody::bodyType)
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("constraints", &Rigidbody::constraints)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .contract([](const Rigidbody& body, ContractReport& report) {
            // Bullet divides by the mass of a moving body: none, or an absurd one, is no body at all.
            if (body.bodyType == Dynamic && !(body.mass > 0.0f && body.mass <= kHeaviest))
                report.violation("mass " + std::to_string(body.mass) + " of a dynamic body must be more than 0 and at most " +
                                 std::to_string(int(kHeaviest)) + " kg");
        });
}

void Rigidbody::onEnable() {
    if (PhysicsWorld* world = engine().system<PhysicsWorld>()) world->add(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsWorld* world = world_.value) world->remove(*this);
}

glm::vec3 Rigidbody::velocity() const {
    return entry_.value ? toGlm(entry_.value->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(glm::vec3 v) {
    if (PhysicsWorld::BodyEntry* e = entry_.value) {
        // The factor scales each axis: (3, 2, 1) under a linear factor of (1, 0, 1) becomes (3, 0,
        // 1), so an axis with factor 0 gains no speed.
        e->body->setLinearVelocity(toBt(v) * e->body->getLinearFactor());
        // The `true` wakes static and kinematic bodies as well, which the plain activate() of the
        // force methods leaves alone.
        e->body->activate(true);
    } else {
        velocity_ = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return entry_.value ? toGlm(entry_.value->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
    if (PhysicsWorld::BodyEntry* e = entry_.value) {
        e->body->setAngularVelocity(toBt(w) * e->body->getAngularFactor());
        e->body->activate(true);
    } else {
        angularVelocity_ = w;
    }
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (entry_.value) return toGlm(entry_.value->body->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * centerOfMass;
}

glm::vec3 Rigidbody::pointVelocity(glm::vec3 worldPoint) const {
    if (PhysicsWorld::BodyEntry* e = entry_.value)
        return toGlm(e->body->getVelocityInLocalPoint(toBt(worldPoint) - e->body->getCenterOfMassPosition()));
    // Turning at (0, 2, 0) adds (0, 0, -6) to a point 3 units along x from the centre of mass.
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

// Outside a world the force is dropped, not stored as a velocity would be.
void Rigidbody::addForce(glm::vec3 force) {
    if (PhysicsWorld::BodyEntry* e = entry_.value) {
        e->body->applyCentralForce(toBt(force));
        e->body->activate();
    }
}

void Rigidbody::addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint) {
    if (PhysicsWorld::BodyEntry* e = entry_.value) {
        // Bullet wants the point relative to the centre of mass, in world axes.
        e->body->applyForce(toBt(force), toBt(worldPoint) - e->body->getCenterOfMassPosition());
        e->body->activate();
    }
}

void Rigidbody::addTorque(glm::vec3 torque) {
    if (PhysicsWorld::BodyEntry* e = entry_.value) {
        e->body->applyTorque(toBt(torque));
        e->body->activate();
    }
}

}  // namespace kerb
