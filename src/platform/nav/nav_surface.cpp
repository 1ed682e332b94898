/*
 * Turns a component's centre, size and object transform into a world-space box, and registers the
 * component with the navigation system while it is enabled.
 */
#include "platform/nav/nav_surface.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/nav/nav_system.h"

namespace kerb {

void NavSurface::describe(Describe<NavSurface>& d) {
    d.field("center", &NavSurface::center).field("size", &NavSurface::size).field("walkable", &NavSurface::walkable);
}

NavBox NavSurface::box() const {
    NavBox b;
    // Scale acts first, then the offset, then the object's matrix, so `center` is not multiplied
    // by `size`.
    b.toWorld = transform().localToWorld() * glm::translate(glm::mat4(1.0f), center) * glm::scale(glm::mat4(1.0f), size);
    b.walkable = walkable;
    return b;
}

void NavSurface::onEnable() {
    if (NavSystem* nav = engine().system<NavSystem>()) nav->add(*this);
}

void NavSurface::onDisable() {
    if (NavSystem* nav = engine().system<NavSystem>()) nav->remove(*this);
}

}  // namespace kerb
