#include "platform/physics/wheel_set.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_entries.h"
#include "platform/physics/wheel_solver.h"

namespace kerb {

WheelSet::WheelSet(const PhysicsWorld& world) : world_(world), solver_(std::make_unique<WheelSolver>()) {}

WheelSet::~WheelSet() {
    for (auto& w : wheels_)
        if (WheelCollider* wc = w->wheel.get()) wc->entry_.value = nullptr, wc->world_.value = nullptr;
}

void WheelSet::add(WheelCollider& wheel, PhysicsWorld::BodyEntry* body) {
    auto owned = std::make_unique<PhysicsWorld::WheelEntry>();
    PhysicsWorld::WheelEntry& e = *owned;
    e.wheel = Handle<WheelCollider>(wheel);
    wheels_.push_back(std::move(owned));
    wheel.entry_.value = &e;
    attach(e, body);
    if (!e.body)
        Log::warning("physics: WheelCollider on " + wheel.gameObject().path() +
                  " has no Rigidbody on it or above it; it stays idle until one is enabled");
}

void WheelSet::remove(WheelCollider& wheel) {
    PhysicsWorld::WheelEntry* e = wheel.entry_.value;
    if (!e) return;
    detach(*e);
    wheel.entry_.value = nullptr;
    wheel.world_.value = nullptr;
    std::erase_if(wheels_, [e](const auto& p) { return p.get() == e; });
}

void WheelSet::attach(PhysicsWorld::WheelEntry& e, PhysicsWorld::BodyEntry* body) {
    e.body = body;
    if (!body) return;
    body->wheels.push_back(&e);
    // A vehicle is driven by its wheels, which Bullet does not see: it must not fall asleep under them.
    body->body->forceActivationState(DISABLE_DEACTIVATION);
}

void WheelSet::detach(PhysicsWorld::WheelEntry& e) {
    if (e.body) std::erase(e.body->wheels, &e);
    e.body = nullptr;
}

void WheelSet::step(PhysicsWorld::BodyEntry& b, float step) {
    // Most bodies have no wheels: they are turned away before the wheels' work sets up its frame.
    if (!b.wheels.empty()) stepWheels(b, step);
}

[[gnu::noinline]] void WheelSet::stepWheels(PhysicsWorld::BodyEntry& b, float step) {
    Rigidbody& rb = *b.rigidbody;
    const Transform& bodyTransform = rb.transform();
    glm::vec3 up = bodyTransform.up();
    glm::vec3 forward = bodyTransform.forward();
    bool simulated = b.type == Rigidbody::Dynamic && !rb.isFrozen();
    std::vector<WheelContact>& contacts = contacts_;
    contacts.clear();
    auto reachOf = [](const WheelCollider& w) { return std::max(0.0f, w.suspensionDistance) + std::max(0.01f, w.radius); };
    // One search of the world for the box all the body's suspension rays lie in, then each ray against
    // what it found.
    const uint32_t mask = world_.layerMatrix().mask(b.layer);
    anchors_.clear();
    glm::vec3 low(INFINITY), high(-INFINITY);
    for (PhysicsWorld::WheelEntry* e : b.wheels) {
        const glm::vec3 anchor = e->wheel->anchor(), end = anchor - up * reachOf(*e->wheel);
        anchors_.push_back(anchor);
        low = glm::min(low, glm::min(anchor, end));
        high = glm::max(high, glm::max(anchor, end));
    }
    world_.gatherLeaves(low, high, mask, &b, below_);
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        WheelCollider& w = *b.wheels[i]->wheel;
        float travelRange = std::max(0.0f, w.suspensionDistance);
        float radius = std::max(0.01f, w.radius);
        float reach = travelRange + radius;
        std::optional<PhysicsWorld::Contact> ground = world_.castRay(anchors_[i], -up, reach, mask, &b, &below_);
        w.grounded_ = ground.has_value();
        if (!ground) {
            w.travel_ = 0.0f;
            w.hitDistance_ = reach;
            w.hit_ = WheelHit{};
            continue;
        }
        float travel = reach - ground->distance;
        // Past its travel the wheel meets a bump stop ten times as stiff as the spring.
        float spring = w.suspensionSpring * std::min(travel, travelRange) +
                       10.0f * w.suspensionSpring * std::max(0.0f, travel - travelRange);
        // The damper works on how fast the body closes on the ground now; a rate taken from the last
        // two steps would lag a step behind and keep the body jittering.
        float closing = -glm::dot(rb.pointVelocity(ground->point), up);
        float damper = w.suspensionDamper * closing;
        float load = std::max(0.0f, spring + damper);
        w.travel_ = travel;
        w.hitDistance_ = ground->distance;
        w.hit_ = WheelHit{ground->collider->collider, ground->point, ground->normal, load};

        WheelContact c;
        c.point = ground->point + up * w.forceAppPointDistance;
        c.normal = ground->normal;
        c.forward = glm::angleAxis(glm::radians(w.steerAngle), up) * forward;
        c.load = load;
        c.radius = radius;
        c.motorTorque = w.motorTorque;
        c.brakeTorque = w.brakeTorque;
        c.forwardFriction = w.forwardFriction;
        c.sidewaysFriction = w.sidewaysFriction;
        contacts.push_back(c);
    }
    if (simulated) solver_->solve(*b.body, contacts, rb.useGravity ? world_.gravity() : glm::vec3(0.0f), step);

    // Grounded wheels roll with the ground, along their contact's steered forward (the grounded
    // wheels' contacts are in the wheels' order); wheels in the air spin up under the motor and down
    // under the brake.
    size_t contact = 0;
    for (PhysicsWorld::WheelEntry* e : b.wheels) {
        WheelCollider& w = *e->wheel;
        float radius = std::max(0.01f, w.radius);
        float omega = w.rpm_ * 2.0f * glm::pi<float>() / 60.0f;
        const WheelContact* ground = w.grounded_ ? &contacts[contact++] : nullptr;
        if (ground && simulated) {
            omega = glm::dot(rb.pointVelocity(w.hit_.point), ground->forward) / radius;
        } else if (!simulated) {
            omega = 0.0f;
        } else {
            float inertia = 0.5f * std::max(1.0f, w.mass) * radius * radius;
            omega += w.motorTorque / inertia * step;
            float slow = std::max(0.0f, w.brakeTorque) / inertia * step;
            omega = omega > 0.0f ? std::max(0.0f, omega - slow) : std::min(0.0f, omega + slow);
        }
        w.rpm_ = omega * 60.0f / (2.0f * glm::pi<float>());
        w.spin_ = std::fmod(w.spin_ + glm::degrees(omega * step), 360.0f);
    }
}

void WheelSet::poseVisuals() {
    for (auto& e : wheels_) {
        WheelCollider* w = e->wheel.get();
        if (!w || !e->body) continue;
        if (GameObject* visual = w->visual.get()) {
            const Transform& frame = w->suspensionFrame();
            visual->transform().setPositionAndRotation(w->positionOn(frame), w->rotationOn(frame));
        }
    }
}

}  // namespace kerb
