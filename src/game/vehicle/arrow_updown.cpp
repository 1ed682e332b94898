#include "game/vehicle/arrow_updown.h"

#include "platform/core/transform.h"

namespace kerb::game {

void Arrow_Updown::start() { y = transform().position().y; }

void Arrow_Updown::fixedUpdate() {
    if (double(y) > 1.2) {
        y -= 0.01f;
        glm::vec3 p = transform().position();
        transform().setPosition({p.x, y, p.z});
    } else {
        y = 2.2f;  // the arrow shows the new height from the next step on
    }
}

}  // namespace kerb::game
