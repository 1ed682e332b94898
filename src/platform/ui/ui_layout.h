#pragma once
#include <optional>

#include <glm/vec2.hpp>

#include "platform/ui/screen_rect.h"

namespace kerb {

class Canvas;
class GameObject;

// Where interface objects land on the window. An object's rect follows from its ancestors' rects up
// to the nearest canvas (whose rect is the whole window); an object without a UiRect takes its
// parent's rect.
class UiLayout {
public:
    // The nearest canvas on the object or above it, or null when the object is not part of an interface.
    static Canvas* canvasOf(const GameObject& object);
    // The object's rect in window pixels, or nothing outside a canvas.
    static std::optional<ScreenRect> screenRect(const GameObject& object, glm::vec2 screenSize);
    // The part of the window where the object may show: the intersection of the rects of every enabled
    // Mask above it (the whole window when there is none).
    static ScreenRect clipRect(const GameObject& object, glm::vec2 screenSize);
};

}  // namespace kerb
