#pragma once
#include "platform/vehicle/control_pointer.h"

namespace kerb {

class InputSystem;
class UiSystem;

// The driving controls' pointer from the interface: a control is held while the interface holds the
// Button on it; the holding pointer is taken to be the touch (or mouse) nearest the control's centre,
// as the interface does not say which pointer holds a button.
//   engine.addSystem(std::make_unique<UiControlPointer>(ui, input));
class UiControlPointer : public ControlPointer {
public:
    UiControlPointer(const UiSystem& ui, const InputSystem& input) : ui_(ui), input_(input) {}
    std::optional<glm::vec2> pointerOffset(const GameObject& control) const override;

private:
    const UiSystem& ui_;
    const InputSystem& input_;
};

}  // namespace kerb
