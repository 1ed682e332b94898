/*
 * Works out where a held control is being touched by joining the interface's held state and screen
 * rectangle with the input's touches.
 */
#include "platform/vehicle/ui_control_pointer.h"

#include <glm/geometric.hpp>

#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace kerb {

std::optional<glm::vec2> UiControlPointer::pointerOffset(const GameObject& control) const {
    const Button* button = control.getComponent<Button>();
    if (!button || !ui_.isHeld(*button)) return std::nullopt;
    std::optional<ScreenRect> rect = ui_.screenRect(control);
    if (!rect || input_.touches().empty()) return std::nullopt;
    glm::vec2 centre = rect->centre();
    // Relies on the check above that there is a touch; with two at 40 and 300 pixels from the
    // centre, the first is taken.
    glm::vec2 nearest = input_.touches().front().position;
    for (const InputSystem::Touch& t : input_.touches())
        if (glm::distance(t.position, centre) < glm::distance(nearest, centre)) nearest = t.position;
    return nearest - centre;
}

}  // namespace kerb
