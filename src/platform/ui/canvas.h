#pragma once
#include <glm/vec2.hpp>

#include "platform/core/behaviour.h"

namespace kerb {

// The root of an interface tree: its rect is the whole window. Layout is authored at the reference
// resolution and scaled to the window: the scale blends the width ratio and the height ratio
// logarithmically by `matchWidthOrHeight` (0 follows the width, 1 the height).
// Canvases draw in `sortOrder`, then in hierarchy order; a later one is on top.
class Canvas : public Behaviour<Canvas> {
public:
    static constexpr const char* kType = "Canvas";
    static void describe(Describe<Canvas>& d);

    float referenceWidth = 1280.0f;
    float referenceHeight = 720.0f;
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Window pixels per layout unit for a window of `screenSize` pixels.
    float scaleFactor(glm::vec2 screenSize) const;
};

}  // namespace kerb
