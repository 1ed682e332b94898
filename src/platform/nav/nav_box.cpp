/*
 * Computes a box's world corners and the bounds around them.
 */
#include "platform/nav/nav_box.h"

#include <glm/common.hpp>

namespace kerb {

glm::vec3 NavBox::corner(int index) const {
    // Index 5 has bits 0 and 2 set: (0.5, -0.5, 0.5). The w of 1 lets the translation apply.
    glm::vec4 local((index & 1) ? 0.5f : -0.5f, (index & 2) ? 0.5f : -0.5f, (index & 4) ? 0.5f : -0.5f, 1.0f);
    return glm::vec3(toWorld * local);
}

void NavBox::bounds(glm::vec3& min, glm::vec3& max) const {
    min = max = corner(0);
    for (int i = 1; i < 8; ++i) {
        glm::vec3 c = corner(i);
        min = glm::min(min, c);
        max = glm::max(max, c);
    }
}

}  // namespace kerb
