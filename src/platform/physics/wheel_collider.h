#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/fresh_on_copy.h"
#include "platform/physics/physics_world.h"

namespace kerb {

class Collider;
class Rigidbody;

// What a wheel stands on.
struct WheelHit {
    Handle<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float force = 0.0f;  // suspension force, newtons
};

// A wheel of a vehicle: a suspension ray with a tyre, on a child object of the vehicle's Rigidbody.
// The suspension hangs from the object's position (+ `center`) down the body's up axis: the wheel
// centre sits at most `suspensionDistance` below it and the ray reaches `radius` further. At every
// physics step the wheel pushes its body with the suspension force (along the ground's normal) and its
// tyre's grip, driven by `motorTorque`, held back by `brakeTorque` and turned by `steerAngle`, all set by
// a controller.
//
// Units: metres, kilograms, newtons (per metre, per metre per second), newton-metres, degrees.
// A positive motor torque drives forward (+Z of the body); a positive steer angle turns right.
class WheelCollider : public Behaviour<WheelCollider> {
public:
    static constexpr const char* kType = "WheelCollider";
    static void describe(Describe<WheelCollider>& d);

    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    float suspensionSpring = 35000.0f;
    float suspensionDamper = 4500.0f;
    // Tyre forces act this far above the contact point, along the suspension: raising it towards the
    // centre of mass lessens body roll.
    float forceAppPointDistance = 0.0f;
    // Grip coefficients along and across the tyre.
    float forwardFriction = 1.0f;
    float sidewaysFriction = 1.0f;
    // An object posed as the wheel after every step (the wheel mesh), if set.
    Handle<GameObject> visual;

    // Set by the vehicle's controller.
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    // Whether the wheel stood on something at the last step, and on what.
    bool groundHit(WheelHit& hit) const;
    // How far the suspension is pushed in, 0 (hanging free) to 1 (fully in).
    float compression() const;
    // The wheel's centre and rotation (steering and rolling included) after the last step.
    glm::vec3 worldPosition() const;
    glm::quat worldRotation() const;
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelSet;
    glm::vec3 anchor() const;
    // The transform whose axes the suspension works along: the body's, or the wheel's own without one.
    const Transform& suspensionFrame() const;
    // worldPosition and worldRotation, given the suspensionFrame.
    glm::vec3 positionOn(const Transform& frame) const;
    glm::quat rotationOn(const Transform& frame) const;

    FreshOnCopy<PhysicsWorld::WheelEntry*> entry_;
    FreshOnCopy<PhysicsWorld*> world_;
    bool grounded_ = false;
    float travel_ = 0.0f;      // compression in metres
    float hitDistance_ = 0.0f; // from the anchor to the ground
    float rpm_ = 0.0f;
    float spin_ = 0.0f;        // rolling angle, degrees
    WheelHit hit_;
};

}  // namespace kerb
