/*
 * Turns each pointer's press, move and release into clicks and drags. A press finds the top
 * target, then climbs from it twice: once for the button kept in pressed_, once for the slider,
 * scrollbar or view kept in drags_. Both maps are keyed by pointer id, so several fingers work
 * independently. A move acts only on drags_, and once it scrolls a view it drops that pointer's
 * press. A release clicks only when the press is still kept and the same button is under the
 * pointer.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_layout.h"

namespace kerb {
namespace {

// Whether the object catches the pointer where its rect is: a button, a slider the player may drag, a
// scrollbar, or a visible image or raw image marked as a raycast target.
bool catchesPointer(const GameObject& o) {
    if (const Button* b = o.getComponent<Button>(); b && b->enabled()) return true;
    if (const Slider* s = o.getComponent<Slider>(); s && s->enabled() && s->interactable) return true;
    if (const Scrollbar* s = o.getComponent<Scrollbar>(); s && s->enabled()) return true;
    if (const Image* i = o.getComponent<Image>(); i && i->enabled() && i->raycastTarget && i->color().a > 0.0f)
        return true;
    const RawImage* r = o.getComponent<RawImage>();
    return r && r->enabled() && r->raycastTarget && r->color().a > 0.0f;
}

// Active top-level canvases in drawing order, the last drawn on top.
std::vector<Canvas*> canvasesInDrawOrder(const Engine& engine) {
    // A canvas with another canvas above it is left out, because topTarget already meets its
    // objects among the outer canvas's descendants.
    std::vector<Canvas*> out;
    for (const auto& root : engine.roots())
        for (Canvas* c : root->getComponentsInChildren<Canvas>())
            if (c->enabled() && !(c->gameObject().parent() && UiLayout::canvasOf(*c->gameObject().parent())))
                out.push_back(c);
    // The sort must be stable: canvases with equal sortOrder keep their scene order, which then
    // decides which is on top.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, glm::vec2 screenSize) : engine_(engine), screenSize_(screenSize) {}

void UiSystem::beginFrame() {
    if (InputSystem* input = engine_.system<InputSystem>()) focus_.follow(*input);
}

std::optional<ScreenRect> UiSystem::screenRect(const GameObject& object) const {
    return UiLayout::screenRect(object, screenSize_);
}

GameObject* UiSystem::topTarget(glm::vec2 point) const {
    // Later matches overwrite earlier ones, so the loops must run to the end; stopping at the
    // first hit would return the bottom object.
    GameObject* top = nullptr;
    for (Canvas* canvas : canvasesInDrawOrder(engine_)) {
        for (GameObject* o : canvas->gameObject().activeDescendants()) {
            if (!catchesPointer(*o)) continue;
            auto rect = screenRect(*o);
            if (rect && rect->contains(point) && UiLayout::clipRect(*o, screenSize_).contains(point)) top = o;
        }
    }
    return top;
}

// An enabled button that is not pressable ends the climb with null, so the press does not pass on
// to a button further up.
Button* UiSystem::hitTest(glm::vec2 point) const {
    // The press belongs to the nearest enabled button at or above the target.
    for (GameObject* o = topTarget(point); o; o = o->parent())
        if (Button* b = o->getComponent<Button>(); b && b->enabled()) return b->pressable() ? b : nullptr;
    return nullptr;
}

void UiSystem::pointerDown(int pointerId, glm::vec2 point) {
    if (Button* b = hitTest(point))
        pressed_[pointerId] = Handle<Button>(b);
    else
        pressed_.erase(pointerId);
    // A second press with the same id replaces whatever the first had left behind.
    drags_.erase(pointerId);
    Drag drag;
    drag.start = point;
    for (GameObject* o = topTarget(point); o; o = o->parent()) {
        // The nearest slider or scrollbar wins; once one is found, those higher up are ignored,
        // while the climb goes on looking for a view.
        if (!drag.slider && !drag.scrollbar) {
            if (Slider* s = o->getComponent<Slider>(); s && s->enabled() && s->interactable) drag.slider = Handle<Slider>(s);
            if (Scrollbar* s = o->getComponent<Scrollbar>(); s && s->enabled()) drag.scrollbar = Handle<Scrollbar>(s);
        }
        // A view without a scrollbar is passed over, since the scroll position is kept in the
        // scrollbar's value.
        if (ScrollView* v = o->getComponent<ScrollView>(); v && v->enabled() && v->scrollbar) {
            drag.view = Handle<ScrollView>(v);
            drag.startValue = v->scrollbar->value();
            break;
        }
    }
    if (!drag.slider && !drag.scrollbar && !drag.view) return;
    Drag& held = drags_[pointerId] = drag;
    // Applied at once so a slider or scrollbar jumps to the pressed point; a view has not moved
    // yet and stays below kDragStart.
    dragTo(held, pointerId, point);
}

void UiSystem::pointerMove(int pointerId, glm::vec2 point) {
    if (auto it = drags_.find(pointerId); it != drags_.end()) dragTo(it->second, pointerId, point);
}

void UiSystem::dragTo(Drag& drag, int pointerId, glm::vec2 point) {
    // Where along an object's rect the pointer is, 0..1 (left to right, or bottom to top when it is taller
    // than wide), `handle` pixels of it taken by a handle centred on the pointer.
    auto along = [&](const GameObject& o, float handle) {
        std::optional<ScreenRect> r = screenRect(o);
        if (!r) return 0.0f;
        const bool upright = r->size().y > r->size().x;
        const float length = (upright ? r->size().y : r->size().x) - handle;
        // Half the handle is taken off so that its centre follows the pointer. On a 200 pixel bar
        // with a 50 pixel handle, a pointer 100 pixels along gives (100 - 25) / 150 = 0.5.
        const float at = (upright ? point.y - r->min.y : point.x - r->min.x) - handle * 0.5f;
        return length > 0.0f ? std::clamp(at / length, 0.0f, 1.0f) : 0.0f;
    };
    // A slider or scrollbar inside a view is served first and returns, so dragging it does not
    // scroll the view or drop the press.
    if (Slider* s = drag.slider.get()) {
        s->setValue(s->minValue + (s->maxValue - s->minValue) * along(s->gameObject(), 0.0f));
        return;
    }
    if (Scrollbar* bar = drag.scrollbar.get()) {
        std::optional<ScreenRect> r = screenRect(bar->gameObject());
        const float length = r ? std::max(r->size().x, r->size().y) : 0.0f;
        bar->setValue(along(bar->gameObject(), length * std::clamp(bar->size(), 0.0f, 1.0f)));
        return;
    }
    ScrollView* view = drag.view.get();
    if (!view || !view->scrollbar) return;
    const float moved = point.x - drag.start.x;
    // The threshold counts only until scrolling begins; afterwards the pointer may come back near
    // its start and still scroll.
    if (!drag.scrolling && std::abs(moved) < kDragStart) return;
    // From here on the pointer scrolls: the press it began with no longer clicks.
    drag.scrolling = true;
    pressed_.erase(pointerId);
    const float travel = view->travelPixels();
    // Measured from the value at the press, not from the last move, so no error builds up. With a
    // travel of 400 pixels and a start of 0.5, moving 100 to the right gives 0.25.
    if (travel > 0.0f) view->scrollbar->setValue(drag.startValue - moved / travel);
}

void UiSystem::pointerUp(int pointerId, glm::vec2 point) {
    drags_.erase(pointerId);
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return;
    Button* b = it->second.get();
    // The entry is removed before the click, so the press is already over when the button's
    // handlers run.
    pressed_.erase(it);
    if (b && b->pressable() && hitTest(point) == b) click(*b);
}

void UiSystem::click(Button& button) {
    if (clickListener_) clickListener_(button);
    engine_.guard(button, "onClick", [&button] { button.click(); });
}

void UiSystem::pointerCancel(int pointerId) {
    pressed_.erase(pointerId);
    drags_.erase(pointerId);
}

bool UiSystem::isHeld(const Button& button) const {
    if (!button.pressable()) return false;
    for (const auto& [id, handle] : pressed_)
        if (handle.get() == &button) return true;
    return false;
}

}  // namespace kerb
