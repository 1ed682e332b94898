#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/fresh_on_copy.h"
#include "platform/physics/physics_world.h"

namespace kerb {

// A moving body: the colliders on its object and on descendants (down to another Rigidbody) move with it
// as one rigid shape. Objects with colliders and no Rigidbody are static.
//
//   Dynamic    simulated; its pose is written back to the object's transform after every step; moving
//              the transform yourself teleports it (its velocity is kept).
//   Kinematic  follows its transform at every step and pushes dynamic bodies it meets.
//   Static     does not move unless its transform is moved.
//
// The field values are read at every physics step, so assigning `constraints = FreezeAll` takes effect
// at the next step. Velocities are in units per second, angular velocities in radians per second, both
// in world axes.
class Rigidbody : public Behaviour<Rigidbody> {
public:
    static constexpr const char* kType = "Rigidbody";
    static void describe(Describe<Rigidbody>& d);

    enum BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };
    // The heaviest a dynamic body may be (a loaded articulated bus is under 30 t).
    static constexpr float kHeaviest = 1.0e6f;
    // Constraint flags, combined with |: freezing holds that axis exactly where it is, whatever pushes.
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;  // 126

    int bodyType = Dynamic;
    float mass = 1.0f;
    // Velocity decays as e^(-drag * t); angular velocity likewise with angularDrag.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    int constraints = None;
    // The centre of mass in the object's axes, from its origin (a low one keeps a vehicle upright).
    glm::vec3 centerOfMass{0.0f};

    bool isKinematic() const { return bodyType == Kinematic; }
    bool isFrozen() const { return (constraints & FreezeAll) == FreezeAll; }

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 w);
    // The velocity of a world point carried by the body.
    glm::vec3 pointVelocity(glm::vec3 worldPoint) const;
    glm::vec3 worldCenterOfMass() const;

    // Forces and torques act during the next physics step.
    void addForce(glm::vec3 force);
    void addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint);
    void addTorque(glm::vec3 torque);

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    FreshOnCopy<PhysicsWorld::BodyEntry*> entry_;
    FreshOnCopy<PhysicsWorld*> world_;
    // Held while the body is not in a world, and handed to it when it joins one.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};

}  // namespace kerb
