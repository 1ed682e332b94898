#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb {

// Anchored layout of an interface object inside its parent's rect, in layout units (y up).
// `anchorMin` / `anchorMax` are fractions of the parent's rect (equal: a point; apart: a stretch);
// `size` is added to the anchor span, so a point-anchored rect is `size` big and a stretched one with
// size 0 fills its anchors; `pivot` is the fraction of the own rect that sits at the anchored position.
// The anchored position is the object's local position (x, y), so moving the transform moves the
// widget (the radar places its dots that way). Only x and y of the vec3 fields are used.
class UiRect : public Behaviour<UiRect> {
public:
    static constexpr const char* kType = "UiRect";
    static void describe(Describe<UiRect>& d);

    glm::vec3 anchorMin{0.5f, 0.5f, 0.0f};
    glm::vec3 anchorMax{0.5f, 0.5f, 0.0f};
    glm::vec3 pivot{0.5f, 0.5f, 0.0f};
    glm::vec3 size{100.0f, 100.0f, 0.0f};

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 position);
};

}  // namespace kerb
