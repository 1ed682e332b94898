#pragma once
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "app/route_planner.h"
#include "platform/core/handle.h"
#include "platform/physics/physics_world.h"

namespace kerb {
class BusController;
class Engine;
class GameObject;
class InputSystem;
class Rigidbody;
}  // namespace kerb

namespace kerb::app {

// Drives the player's bus as a player would, through the input axes "Vertical" and "Horizontal" and the
// button "Jump" of the programmatic input source. It sees only what a driver needs: the RoadGraph, the
// open bay (the active object tagged "ParkingObj" and the boxes of its sensors "Cube1" and "Cube2"), or
// the level's finish point when no bay is open, the bus's pose and speed, and ray casts ahead.
//
// It dismisses the objectives panel, plans a way along the lanes to the goal (RoutePlanner), follows it
// by pure pursuit from the rear axle, slows before bends, for the stop and for whatever the rays meet
// ahead, enters the bay straight and stops with the parking colliders inside both sensors, then holds
// the bus on the hand brake while the gauge fills and the passenger boards (the bus is frozen then).
// When the bus stands still though it should move, or stops outside the bay, it backs up and tries
// again. It never leaves the lanes of the graph, so it keeps out of the water.
//
// Call drive() once after every frame: what it sets is read at the start of the next frame, as a
// player's input is.
class Autopilot {
public:
    enum class Phase { Waiting, Driving, Parked, Reversing };

    explicit Autopilot(Engine& engine);
    // Hands the controls back: the programmatic source no longer gives any input.
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    void drive();

    Phase phase() const { return phase_; }
    const std::optional<DrivePlan>& plan() const { return plan_; }

private:
    struct Controls {
        float vertical = 0.0f;
        float horizontal = 0.0f;
        bool handBrake = false;
    };
    // What the autopilot knows of the bus it drives.
    struct Bus {
        Handle<GameObject> object;
        glm::vec3 parkingOffset{0.0f};  // the middle of its parking colliders, in its own axes
        float halfLength = 6.0f;        // from its origin to its front
    };

    // The open bay, or the finish point when no bay is open.
    GameObject* goal() const;
    void learnBus(GameObject& bus);
    bool makePlan(GameObject& goal, GameObject& bus);
    bool parkedInBay(GameObject& bay, GameObject& bus) const;
    Controls follow(GameObject& bus, BusController& controller, float step);
    Controls reverse(GameObject& bus, BusController& controller, float step);
    // The distance from the bus's nose (its tail, looking back) to the first thing standing in the way.
    float clearAhead(GameObject& bus, Rigidbody& body, glm::vec3 toward, float range);
    static Controls pedals(float wanted, const BusController& controller);
    void startReversing(glm::vec3 from, float distance, bool replan);
    void apply(InputSystem& input, const Controls& c);
    void note(const std::string& event);

    Engine& engine_;
    Bus bus_;
    Handle<GameObject> goal_;
    std::optional<DrivePlan> plan_;
    float progress_ = 0.0f;  // along the plan's path, of the rear axle
    bool tracking_ = false;  // progress_ has been found on this plan
    Phase phase_ = Phase::Waiting;
    float phaseTime_ = 0.0f;
    float stuckTime_ = 0.0f;
    float blockedTime_ = 0.0f;
    glm::vec3 reverseFrom_{0.0f};
    float reverseDistance_ = 0.0f;
    bool replanAfterReverse_ = false;
    std::string lastNote_;
    PhysicsWorld::Nearby ahead_;  // what the look-ahead rays could meet, kept for its storage
};

}  // namespace kerb::app
