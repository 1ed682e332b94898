/*
 * Works out window rectangles from anchors, with nothing cached, so each call sees the transforms
 * as they are now. screenRect climbs from the object to its canvas, then applies place() back
 * down, each result being the parent rect of the next. clipRect calls screenRect for each enabled
 * mask above an object and intersects the results.
 */
#include "platform/ui/ui_layout.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_rect.h"

namespace kerb {
namespace {

// The child's rect inside its parent's, both in layout units.
ScreenRect place(const UiRect& r, const ScreenRect& parent) {
    glm::vec2 span = parent.size();
    glm::vec2 lo = parent.min + span * glm::vec2(r.anchorMin);
    glm::vec2 hi = parent.min + span * glm::vec2(r.anchorMax);
    glm::vec2 pivot(r.pivot);
    // With a parent 200 wide from 0, both anchors 0.5, pivot 0, size 50 and position 10, the span
    // is empty at 100, so the rect runs from 110 to 160.
    glm::vec2 size = hi - lo + glm::vec2(r.size);
    glm::vec2 pivotAt = lo + (hi - lo) * pivot + r.anchoredPosition();
    glm::vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

}  // namespace

Canvas* UiLayout::canvasOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

std::optional<ScreenRect> UiLayout::screenRect(const GameObject& object, glm::vec2 screenSize) {
    std::vector<const GameObject*> chain;  // from the object up to, not including, its canvas
    const Canvas* canvas = nullptr;
    for (const GameObject* o = &object; o && !canvas; o = o->parent()) {
        canvas = o->getComponent<Canvas>();
        if (!canvas) chain.push_back(o);
    }
    if (!canvas) return std::nullopt;

    // Layout runs in canvas units, so the window is divided by the scale here and the result
    // multiplied back at the end.
    float scale = canvas->scaleFactor(screenSize);
    ScreenRect rect{{0.0f, 0.0f}, screenSize / scale};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const UiRect* r = (*it)->getComponent<UiRect>()) rect = place(*r, rect);
    return ScreenRect{rect.min * scale, rect.max * scale};
}

ScreenRect UiLayout::clipRect(const GameObject& object, glm::vec2 screenSize) {
    ScreenRect clip{{0.0f, 0.0f}, screenSize};
    // Starts at the parent, so a mask on the object itself does not clip it.
    for (const GameObject* o = object.parent(); o; o = o->parent()) {
        const Mask* m = o->getComponent<Mask>();
        if (!m || !m->enabled()) continue;
        if (auto r = screenRect(*o, screenSize)) clip = clip.intersect(*r);
    }
    return clip;
}

}  // namespace kerb
