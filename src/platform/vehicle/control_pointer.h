#pragma once
#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/engine_system.h"

namespace kerb {

class GameObject;

// What the on-screen driving controls need from the interface: whether a pointer holds a control, and
// where. Added to the engine as a system (see UiControlPointer).
class ControlPointer : public EngineSystem {
public:
    // From the centre of `control` to the pointer holding it, in pixels (y up); nothing when no pointer
    // holds it.
    virtual std::optional<glm::vec2> pointerOffset(const GameObject& control) const = 0;
};

}  // namespace kerb
