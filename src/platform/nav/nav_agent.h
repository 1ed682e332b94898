#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/nav/nav_path.h"
#include "platform/core/fresh_on_copy.h"

namespace kerb {

class NavSystem;

// Moves its object over the walkable surface toward a destination, turning it to face where it goes
// and keeping it upright. The NavSystem drives it at the start of every frame: an agent first settles
// onto the surface below or above it, a new destination is planned at the next step, and the agent
// then speeds up by `acceleration` to `speed`, turns by at most `angularSpeed` degrees a second and
// brakes so that it stops on the destination. Setting `speed` to 0 brakes it to a halt.
//
// Moving the object by hand places the agent anew where it was put (and plans its destination again).
class NavAgent : public Behaviour<NavAgent> {
public:
    static constexpr const char* kType = "NavAgent";
    static void describe(Describe<NavAgent>& d);

    float speed = 3.5f;          // units per second
    float acceleration = 8.0f;   // units per second per second
    float angularSpeed = 120.0f; // degrees per second
    float baseOffset = 0.0f;     // height of the object's origin above the surface

    void setDestination(glm::vec3 target);

    bool hasDestination() const { return motion_.value.hasDestination; }
    glm::vec3 destination() const { return motion_.value.destination; }
    // The destination is waiting for the next navigation step to be planned.
    bool pathPending() const { return motion_.value.hasDestination && motion_.value.pending; }
    NavPathStatus pathStatus() const { return motion_.value.status; }
    // Along the planned path to its end: 0 while there is no destination (or no path to it), the
    // straight-line distance while the path is pending.
    float remainingDistance() const;
    // Whether the agent stands on the walkable surface.
    bool isOnSurface() const { return motion_.value.placed; }
    float currentSpeed() const { return motion_.value.currentSpeed; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavSystem;
    static constexpr int kMaxPolygonVerts = 6;  // a surface polygon's corners at most
    struct Motion {
        bool placed = false;
        unsigned int poly = 0;        // the surface polygon the agent stands on
        glm::vec3 position{0.0f};     // on the surface
        glm::vec3 written{0.0f};      // where the agent last put its object
        bool hasDestination = false;
        bool pending = false;
        glm::vec3 destination{0.0f};
        NavPathStatus status = NavPathStatus::None;
        std::vector<glm::vec3> corners;  // the planned path
        std::vector<float> rest;         // rest[i]: path length from corner i to the end
        size_t next = 0;                 // the corner being driven to
        float currentSpeed = 0.0f;
        bool reported = false;           // a surface problem was logged once
        // The polygon under the agent as its steps ask about it, read when the agent comes onto it: its
        // corners and, where all of its surface lies at one height, that height.
        struct Ground {
            int vertCount = 0;
            float verts[kMaxPolygonVerts * 3];
            bool level = false;
            float height = 0.0f;
        } ground;
        // The heading of the object's rotation last asked about, and that rotation.
        glm::quat headingOf{0.0f, 0.0f, 0.0f, 0.0f};
        float heading = 0.0f;
    };
    FreshOnCopy<Motion> motion_;  // copies of the object start unplaced, without a destination
};

}  // namespace kerb
