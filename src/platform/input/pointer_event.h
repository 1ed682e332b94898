#pragma once
#include <glm/vec2.hpp>

namespace kerb {

// A press, move, release or cancel of the mouse (id kMouse) or of one finger, in window pixels from the
// bottom-left corner, y up: what the interface's pointer handling takes.
struct PointerEvent {
    enum Kind { Down, Move, Up, Cancel };
    static constexpr int kMouse = -1;
    Kind kind = Down;
    int id = kMouse;
    glm::vec2 position{0.0f};
};

}  // namespace kerb
