#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"

namespace kerb {
namespace {

glm::vec2 stepDirection(NavStep step) {
    switch (step) {
        case NavStep::Up: return {0, 1};
        case NavStep::Down: return {0, -1};
        case NavStep::Left: return {-1, 0};
        case NavStep::Right: return {1, 0};
        case NavStep::None: break;
    }
    return {0, 0};
}


bool isWithin(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* a = &o; a; a = a->parent())
        if (a == &ancestor) return true;
    return false;
}

}  // namespace

bool UiFocus::reachable(const Button& b) const {
    if (!b.focusable || !b.pressable()) return false;
    std::optional<ScreenRect> rect = ui_.screenRect(b.gameObject());
    if (!rect) return false;
    ScreenRect shown = rect->intersect(UiLayout::clipRect(b.gameObject(), ui_.screenSize()));
    if (shown.size().x >= 1.0f && shown.size().y >= 1.0f && ui_.hitTest(shown.centre()) == &b) return true;
    // Scrolled out of a list's window, it can be scrolled back: reachable while nothing covers the window
    // and no button of its own (a lock) lies over its middle.
    for (const GameObject* a = b.gameObject().parent(); a; a = a->parent()) {
        const ScrollView* view = a->getComponent<ScrollView>();
        if (!view || !view->enabled() || !view->content || !isWithin(b.gameObject(), *view->content)) continue;
        std::optional<ScreenRect> window = ui_.screenRect(*a);
        if (!window || (shown.size().x >= 1.0f && shown.size().y >= 1.0f)) return false;
        const GameObject* top = ui_.topTarget(window->centre());
        if (top && !isWithin(*top, *a)) return false;
        for (const Button* inner : b.gameObject().getComponentsInChildren<Button>())
            if (inner != &b && inner->pressable()) {
                std::optional<ScreenRect> over = ui_.screenRect(inner->gameObject());
                if (over && over->contains(rect->centre())) return false;
            }
        return true;
    }
    return false;
}

std::vector<Button*> UiFocus::candidates() const {
    struct Placed {
        Button* button;
        float top, left;
    };
    std::vector<Placed> found;
    for (const auto& root : engine_.roots())
        for (Button* b : root->getComponentsInChildren<Button>())
            if (reachable(*b)) {
                ScreenRect r = *ui_.screenRect(b->gameObject());
                found.push_back({b, std::round(r.max.y), r.min.x});
            }
    std::stable_sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) {
        return a.top != b.top ? a.top > b.top : a.left < b.left;
    });
    std::vector<Button*> out;
    for (const Placed& p : found) out.push_back(p.button);
    return out;
}

Button* UiFocus::current() const {
    Button* b = focused_.get();
    if (b && reachable(*b)) return b;
    // The first in the scene's order: a panel's author puts its main choice first (PLAY, RESUME, NEXT).
    focus(nullptr);
    for (const auto& root : engine_.roots())
        for (Button* c : root->getComponentsInChildren<Button>())
            if (reachable(*c)) {
                focus(c);
                return c;
            }
    return nullptr;
}

void UiFocus::focus(Button* button) const {
    focused_ = button ? Handle<Button>(button) : Handle<Button>();
    if (button) bringIntoView(*button);
}

void UiFocus::step(glm::vec2 direction) {
    Button* from = current();
    if (!from) return;
    glm::vec2 at = ui_.screenRect(from->gameObject())->centre();
    Button* best = nullptr;
    float bestScore = 0.0f;
    for (Button* b : candidates()) {
        if (b == from) continue;
        glm::vec2 d = ui_.screenRect(b->gameObject())->centre() - at;
        float ahead = d.x * direction.x + d.y * direction.y;
        if (ahead < 1.0f) continue;
        float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        float score = ahead + 2.0f * aside;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best) focus(best);
}

bool UiFocus::press() {
    Button* b = current();
    if (!b) return false;
    engine_.guard(*b, "onClick", [b] { b->click(); });
    return true;
}

bool UiFocus::back() {
    Button* top = nullptr;
    // The last drawn is on top; hit tests already left out what is covered.
    for (const auto& root : engine_.roots())
        for (Button* b : root->getComponentsInChildren<Button>())
            if (b->back && reachable(*b)) top = b;
    if (!top) return false;
    engine_.guard(*top, "onClick", [top] { top->click(); });
    return true;
}

void UiFocus::bringIntoView(const Button& button) const {
    for (GameObject* a = button.gameObject().parent(); a; a = a->parent()) {
        ScrollView* view = a->getComponent<ScrollView>();
        if (!view || !view->enabled()) continue;
        GameObject* content = view->content.get();
        Scrollbar* bar = view->scrollbar.get();
        std::optional<ScreenRect> window = ui_.screenRect(*a), whole = content ? ui_.screenRect(*content) : std::nullopt;
        std::optional<ScreenRect> rect = ui_.screenRect(button.gameObject());
        if (!bar || !window || !whole || !rect) continue;
        float travel = whole->size().x - window->size().x;
        if (travel <= 0.0f) continue;
        float by = 0.0f;  // how far the content must move left, pixels
        if (rect->max.x > window->max.x) by = rect->max.x - window->max.x;
        if (rect->min.x < window->min.x) by = rect->min.x - window->min.x;
        // The view places its content from the bar after the frame's calls.
        if (by != 0.0f) bar->setValue(std::clamp(bar->value() + by / travel, 0.0f, 1.0f));
    }
}

void UiFocus::follow(InputSystem& input) {
    if (std::exchange(held_, false)) return;
    bool wasShown = shown_;
    shown_ = !input.pointerLast();
    if (!shown_) return;
    if (input.escapePressed() && back()) {
        input.takePress("Cancel");
        return;
    }
    if (!wasShown) return;  // the first key after the mouse only shows where the focus is
    if (input.navStep() != NavStep::None) step(stepDirection(input.navStep()));
    if (input.acceptPressed()) press();
}

}  // namespace kerb
