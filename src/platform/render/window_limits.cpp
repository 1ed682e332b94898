/*
 * Limits each axis separately, skipping limits of 0: with display 1920 × 1080 and driver 0, 4000 ×
 * 0 becomes 1920 × 1.
 */
#include "platform/render/window_limits.h"

#include <algorithm>

namespace kerb {

glm::ivec2 WindowLimits::clamp(glm::ivec2 requested) const {
    glm::ivec2 size = glm::max(requested, glm::ivec2(1));
    for (int axis = 0; axis < 2; ++axis) {
        if (display[axis] > 0) size[axis] = std::min(size[axis], display[axis]);
        if (driver > 0) size[axis] = std::min(size[axis], driver);
    }
    return size;
}

}  // namespace kerb
