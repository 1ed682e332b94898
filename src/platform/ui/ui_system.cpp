#include "platform/ui/ui_system.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/ui_layout.h"

namespace kerb {
namespace {

// Whether the object catches the pointer where its rect is: a button, or a visible image or raw image
// marked as a raycast target.
bool catchesPointer(const GameObject& o) {
    if (const Button* b = o.getComponent<Button>(); b && b->enabled()) return true;
    if (const Image* i = o.getComponent<Image>(); i && i->enabled() && i->raycastTarget && i->color().a > 0.0f)
        return true;
    const RawImage* r = o.getComponent<RawImage>();
    return r && r->enabled() && r->raycastTarget && r->color().a > 0.0f;
}

// Active top-level canvases in drawing order, the last drawn on top.
std::vector<Canvas*> canvasesInDrawOrder(const Engine& engine) {
    std::vector<Canvas*> out;
    for (const auto& root : engine.roots())
        for (Canvas* c : root->getComponentsInChildren<Canvas>())
            if (c->enabled() && !(c->gameObject().parent() && UiLayout::canvasOf(*c->gameObject().parent())))
                out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, glm::vec2 screenSize) : engine_(engine), screenSize_(screenSize) {}

std::optional<ScreenRect> UiSystem::screenRect(const GameObject& object) const {
    return UiLayout::screenRect(object, screenSize_);
}

Button* UiSystem::hitTest(glm::vec2 point) const {
    GameObject* top = nullptr;
    for (Canvas* canvas : canvasesInDrawOrder(engine_)) {
        for (GameObject* o : canvas->gameObject().activeDescendants()) {
            if (!catchesPointer(*o)) continue;
            auto rect = screenRect(*o);
            if (rect && rect->contains(point) && UiLayout::clipRect(*o, screenSize_).contains(point)) top = o;
        }
    }
    // The press belongs to the nearest enabled button at or above the target.
    for (GameObject* o = top; o; o = o->parent())
        if (Button* b = o->getComponent<Button>(); b && b->enabled()) return b->pressable() ? b : nullptr;
    return nullptr;
}

void UiSystem::pointerDown(int pointerId, glm::vec2 point) {
    if (Button* b = hitTest(point))
        pressed_[pointerId] = Handle<Button>(b);
    else
        pressed_.erase(pointerId);
}

void UiSystem::pointerUp(int pointerId, glm::vec2 point) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return;
    Button* b = it->second.get();
    pressed_.erase(it);
    if (b && b->pressable() && hitTest(point) == b) engine_.guard(*b, "onClick", [b] { b->click(); });
}

void UiSystem::pointerCancel(int pointerId) { pressed_.erase(pointerId); }

bool UiSystem::isHeld(const Button& button) const {
    if (!button.pressable()) return false;
    for (const auto& [id, handle] : pressed_)
        if (handle.get() == &button) return true;
    return false;
}

}  // namespace kerb
