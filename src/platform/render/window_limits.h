#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace kerb {

// The largest window the display and the GL driver can take; 0 where one of them reported nothing.
// A window larger than the driver's viewport or framebuffer limits makes some drivers crash.
struct WindowLimits {
    glm::ivec2 display{0};
    int driver = 0;

    // The requested size, at least 1 × 1 and no larger than any reported limit.
    glm::ivec2 clamp(glm::ivec2 requested) const;
};

}  // namespace kerb
