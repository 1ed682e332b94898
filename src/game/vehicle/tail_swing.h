#pragma once
#include <array>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/physics/physics_world.h"

namespace kerb {
class BoxCollider;
class BusController;
class MeshRenderer;
}  // namespace kerb

namespace kerb::game {

// The tail swing: while the bus turns slowly near something it could touch (within `nearBay` of the
// open bay, or with a solid thing within `clearance` of where its tail will go), a light band on the
// road shows what the rear of the bus will sweep at the present steering angle, from the inner rear
// wheel out to the outer rear corner of the overhang, over the next `sweepLength` metres. Where the tail
// would meet something the band turns `hitColor`. A long bus's rear swings out the other way from the
// turn: the band teaches a player to take a corner wide.
//
// The band is drawn by pieces the component makes under its own object at start. The "TailSwing" setting
// turns it off (0); never set, it is on.
class TailSwing : public Behaviour<TailSwing> {
public:
    static constexpr const char* kType = "TailSwing";
    static void describe(Describe<TailSwing>& d);

    int segments = 14;
    float slowerThanKmh = 20.0f;
    float leastSteer = 4.0f;      // degrees of road-wheel angle
    float sweepLength = 14.0f;    // metres the rear axle runs along the arc shown
    float nearBay = 30.0f;        // metres from the open bay's middle
    float clearance = 1.5f;       // metres beyond the tail's path that count as near
    Color fillColor{1.0f, 0.85f, 0.35f, 0.22f};
    Color edgeColor{1.0f, 0.9f, 0.5f, 0.85f};
    Color hitColor{1.0f, 0.25f, 0.2f, 0.6f};

    void start() override;
    void lateUpdate() override;

    // The bus's outline as the band needs it, in its own axes (x right, z forward), metres.
    struct Outline {
        float frontAxle = 0.0f, rearAxle = 0.0f;  // z of the axles
        float halfTrack = 0.0f;                   // x of a rear wheel's outer side
        float halfWidth = 0.0f;                   // x of the body's side
        float rearEnd = 0.0f;                     // z of the body's rear
    };
    // Where a point of the bus, at `local` in its axes now, will be once the rear axle has run `along`
    // metres round the turn that a road-wheel angle of `steer` degrees (right positive) makes; in the
    // bus's present axes. Straight ahead when the angle is (nearly) zero.
    static glm::vec3 swept(const Outline& outline, float steer, glm::vec3 local, float along);
    // The band's two edges, segments + 1 points each, in the bus's present axes: the inner rear wheel's
    // path and the outer rear corner's.
    static std::array<std::vector<glm::vec3>, 2> edges(const Outline& outline, float steer, float length, int segments);
    // The same into `out`, whose storage is kept.
    static void edgesInto(const Outline& outline, float steer, float length, int segments,
                          std::array<std::vector<glm::vec3>, 2>& out);
    // The same for several outlines that share the first's axles, and so one turn, at once: a pair of
    // edges each into `out`, whose storage is kept.
    static void edgesInto(std::span<const Outline> outlines, float steer, float length, int segments,
                          std::span<std::array<std::vector<glm::vec3>, 2>> out);

    bool on() const { return on_; }
    bool showing() const;
    // Pieces of the outer edge drawn in `hitColor` this frame.
    int hitPieces() const { return hitPieces_; }

private:
    bool outlineOf(GameObject& bus, const BusController& controller, Outline& out);
    void hide();

    bool on_ = true;
    Handle<GameObject> band_;
    std::vector<Handle<MeshRenderer>> fill_, inner_, outer_;
    // Kept between frames for their storage: the band's edges and those pushed out by the clearance
    // (in the bus's axes), the four as the rays run in the world, and what they may meet.
    std::array<std::array<std::vector<glm::vec3>, 2>, 2> paths_;
    std::array<std::vector<glm::vec3>, 4> rayPaths_;
    PhysicsWorld::Nearby nearby_;
    Handle<GameObject> outlineBus_;  // the bus whose body box bodyBox_ is
    Handle<BoxCollider> bodyBox_;
    int hitPieces_ = 0;
};

}  // namespace kerb::game
