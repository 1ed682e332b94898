/*
 * Advances an object along a path by keeping a segment index and a ratio within it, which play()
 * steps by the frame's time and turns into a position and rotation. Crossing a segment's end moves
 * the index on, and at the path's ends the object loops, turns round or finishes for good. Index,
 * ratio and direction are changed before busInTheWay() tests the resulting step, so a blocked step
 * has to put all three back.
 */
#include "game/traffic/move.h"

#include <glm/geometric.hpp>

#include "game/session/game_session.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace kerb::game {

void Move::describe(Describe<Move>& d) {
    d.field("rail", &Move::rail)
        .field("speed", &Move::speed)
        .field("islooping", &Move::islooping)
        .field("isreversed", &Move::isreversed)
        .field("pingpong", &Move::pingpong);
}

void Move::update() {
    if (rail && !iscompleted) play(!isreversed);
}

void Move::play(bool forward) {
    const int segmentBefore = currentseg;
    const float transitionBefore = transition;
    const bool reversedBefore = isreversed;
    const Move_Path& path = *rail;
    const int nodes = int(path.nodes.size());
    Move_Path::Segment segment = path.segment(currentseg);
    float length = glm::distance(segment.p1, segment.p2);
    // Dividing by the chord keeps the pace the same on long and short segments: with a chord of 5,
    // a speed of 2.5 and a frame of 0.02 s the ratio moves by 0.01, so the segment takes 2 s.
    float step = engine().clock().deltaTime() / length * speed;
    transition += forward ? step : -step;

    if (transition > 1.0f) {  // past the segment's end; the overshoot is dropped
        transition = 0.0f;
        ++currentseg;
        // With 4 nodes the segments are 0 to 2, so index 3 lies past the last one. A one-way trip
        // returns before placing the object, which keeps the previous frame's pose.
        if (currentseg == nodes - 1) {
            if (!islooping) {
                iscompleted = true;
                return;
            }
            if (pingpong) {
                transition = 1.0f;
                currentseg = nodes - 2;
                isreversed = !isreversed;
            } else {
                currentseg = 0;
            }
        }
    } else if (transition < 0.0f) {  // past the segment's start
        transition = 1.0f;
        // The test reads the index before the decrement. At segment 0 it becomes -1, and both
        // looping branches replace that before a segment is read.
        if (currentseg-- == 0) {
            if (!islooping) {
                iscompleted = true;
                return;
            }
            if (pingpong) {
                currentseg = 0;
                transition = 0.0f;
                isreversed = !isreversed;
            } else {
                currentseg = nodes - 2;
            }
        }
    }
    if (currentseg != segmentBefore) segment = path.segment(currentseg);
    const glm::vec3 next = segment.smoothPosition(transition);
    if (busInTheWay(transform().position(), next)) {
        currentseg = segmentBefore;
        transition = transitionBefore;
        isreversed = reversedBefore;
        return;
    }
    transform().setPositionAndRotation(next, segment.orientation(transition));
}

bool Move::busInTheWay(glm::vec3 from, glm::vec3 to) const {
    constexpr float kChest = 1.0f;      // the ray's height above the walker's feet
    constexpr float kClearance = 0.5f;  // a capsule's radius and a little more
    constexpr float kBusReach = 10.0f;  // past half a bus's length and a step: no ray needed
    const GameObject* bus = GameSession::current().car.get();
    // A walker is nearly always far from the bus: then nothing more is asked.
    if (!bus || glm::distance(bus->transform().position(), from) > kBusReach) return false;
    PhysicsWorld* physics = engine().system<PhysicsWorld>();
    const glm::vec3 way = to - from;
    const float length = glm::length(way);
    // A step of no length has no direction to cast along, and dividing by it would give no usable
    // vector.
    if (!physics || length < 1e-6f) return false;
    const glm::vec3 chest = from + glm::vec3(0.0f, kChest, 0.0f);
    std::optional<RayHit> hit = physics->raycast(chest, way / length, length + kClearance,
                                                 physics->layerMatrix().mask(gameObject().layer()),
                                                 gameObject().getComponent<Rigidbody>());
    return hit && hit->tag == "PlayerBody";
}

}  // namespace kerb::game
