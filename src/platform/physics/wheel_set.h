#pragma once
#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"

namespace kerb {

class WheelCollider;
class WheelSolver;
struct WheelContact;

// The wheel colliders enabled in a physics world. At each step every wheel on a body casts its
// suspension ray down the body's up axis; the contacts push the body (suspension, drive, brakes, grip)
// and set how the wheels spin, and after the step each wheel's visual is posed where the wheel is.
class WheelSet {
public:
    explicit WheelSet(const PhysicsWorld& world);
    ~WheelSet();  // unlinks the wheels still enabled
    WheelSet(const WheelSet&) = delete;
    WheelSet& operator=(const WheelSet&) = delete;

    // `body`: the body on the wheel's object or above it, or null (the wheel idles until one is enabled).
    void add(WheelCollider& wheel, PhysicsWorld::BodyEntry* body);
    void remove(WheelCollider& wheel);
    static void attach(PhysicsWorld::WheelEntry& entry, PhysicsWorld::BodyEntry* body);
    static void detach(PhysicsWorld::WheelEntry& entry);

    // Before Bullet's step: the forces of the wheels of `body`.
    void step(PhysicsWorld::BodyEntry& body, float step);
    // After it: the visuals follow their wheels.
    void poseVisuals();

private:
    void stepWheels(PhysicsWorld::BodyEntry& body, float step);

    const PhysicsWorld& world_;
    std::vector<std::unique_ptr<PhysicsWorld::WheelEntry>> wheels_;  // in the order they were enabled
    // Kept between steps for their storage: what one body's suspension rays could meet, where they
    // start, the grounded wheels and their solver.
    PhysicsWorld::Nearby below_;
    std::vector<glm::vec3> anchors_;
    std::vector<WheelContact> contacts_;
    std::unique_ptr<WheelSolver> solver_;
};

}  // namespace kerb
