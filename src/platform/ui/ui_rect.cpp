/*
 * Reads and writes the anchored position straight through the transform's local x and y, holding
 * no copy, and registers the four layout fields by name.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/transform.h"

namespace kerb {

void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("size", &UiRect::size);
}

glm::vec2 UiRect::anchoredPosition() const {
    glm::vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void UiRect::setAnchoredPosition(glm::vec2 position) {
    // The old z is passed back so that only x and y change.
    transform().setLocalPosition({position.x, position.y, transform().localPosition().z});
}

}  // namespace kerb
