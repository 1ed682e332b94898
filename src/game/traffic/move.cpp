#include "game/traffic/move.h"

#include <glm/geometric.hpp>

#include "platform/core/engine.h"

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
    const Move_Path& path = *rail;
    const int nodes = int(path.nodes.size());
    float length = glm::distance(path.nodes.at(size_t(currentseg))->transform().position(),
                                 path.nodes.at(size_t(currentseg + 1))->transform().position());
    float step = engine().clock().deltaTime() / length * speed;
    transition += forward ? step : -step;

    if (transition > 1.0f) {  // past the segment's end; the overshoot is dropped
        transition = 0.0f;
        ++currentseg;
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
    transform().setPosition(path.SmoothPosition(currentseg, transition));
    transform().setRotation(path.Orientation(currentseg, transition));
}

}  // namespace kerb::game
