#pragma once
#include "game/traffic/move_path.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// Carries its object along a Move_Path at `speed` units of chord per second, turning it with the
// markers' rotations: once (then it rests), in a loop, or back and forth (`pingpong`, with `islooping`).
// A walker whose next step would take it into the bus's body waits where it is until the way is clear:
// it has a body of its own, and a person does not shove a bus aside.
class Move : public Behaviour<Move> {
public:
    static constexpr const char* kType = "Move";
    static void describe(Describe<Move>& d);

    Handle<Move_Path> rail;
    float speed = 2.5f;
    bool islooping = false;
    bool isreversed = false;  // travelling toward the start; ping-pong flips it at each end
    bool pingpong = false;

    void update() override;
    // One frame of travel.
    void play(bool forward);

private:
    bool busInTheWay(glm::vec3 from, glm::vec3 to) const;

    int currentseg = 0;
    float transition = 0.0f;  // 0 at the segment's first node, 1 at its second
    bool iscompleted = false;
};

}  // namespace kerb::game
