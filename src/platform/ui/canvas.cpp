#include "platform/ui/canvas.h"

#include <cmath>

namespace kerb {

void Canvas::describe(Describe<Canvas>& d) {
    d.field("referenceWidth", &Canvas::referenceWidth)
        .field("referenceHeight", &Canvas::referenceHeight)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder)
        .contract([](const Canvas& c, ContractReport& r) {
            if (!(c.referenceWidth > 0.0f && c.referenceHeight > 0.0f))
                r.violation("Canvas reference resolution must be positive");
        });
}

float Canvas::scaleFactor(glm::vec2 screenSize) const {
    if (!(referenceWidth > 0.0f && referenceHeight > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f))
        return 1.0f;
    // Blending the logarithms keeps a window twice as wide and half as tall at scale 1 with match 0.5.
    float byWidth = std::log2(screenSize.x / referenceWidth);
    float byHeight = std::log2(screenSize.y / referenceHeight);
    return std::exp2(byWidth + (byHeight - byWidth) * matchWidthOrHeight);
}

}  // namespace kerb
