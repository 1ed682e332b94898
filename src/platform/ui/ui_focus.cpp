/*
 * Moves a focus among buttons and draggable sliders and presses what it stands on. Input enters
 * through follow(), which turns it into back(), step() or press(). These rest on reachable(),
 * which asks the UI system whether a control can be used right now, so a stored focus is tested
 * again at each use. Focusing a control also moves the scrollbars of the lists around it, and each
 * ScrollView then places its content from its bar. Const methods change `focused_` too, since
 * current() replaces a focus that is no longer reachable.
 */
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
#include "platform/ui/slider.h"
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

// An object counts as within itself.
bool isWithin(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* a = &o; a; a = a->parent())
        if (a == &ancestor) return true;
    return false;
}

// Null for a slider that is only a gauge. The cast lets const callers get a slider that step() can
// move.
Slider* draggable(const GameObject& o) {
    Slider* s = const_cast<GameObject&>(o).getComponent<Slider>();
    return s && s->interactable && s->isActiveAndEnabled() ? s : nullptr;
}

// The objects that may take the focus at all, depth first from the roots: scene order.
template <typename F>
void eachControl(const Engine& engine, F&& f) {
    for (const auto& root : engine.roots())
        for (GameObject* o : root->activeDescendants())
            if (o->getComponent<Button>() || draggable(*o)) f(*o);
}

}  // namespace

bool UiFocus::reachable(const GameObject& o) const {
    const Button* b = o.getComponent<Button>();
    // The button decides for an object that has both: if it cannot be pressed, a draggable slider
    // beside it does not help.
    if (b && (!b->focusable || !b->pressable())) return false;
    if (!b && !draggable(o)) return false;
    std::optional<ScreenRect> rect = ui_.screenRect(o);
    if (!rect) return false;
    ScreenRect shown = rect->intersect(UiLayout::clipRect(o, ui_.screenSize()));
    // Less than a pixel left after clipping counts as hidden.
    const bool visible = shown.size().x >= 1.0f && shown.size().y >= 1.0f;
    if (visible) {
        if (b && ui_.hitTest(shown.centre()) == b) return true;
        // A slider has no button for hitTest to find, so the top-most target must be the slider's
        // object or something inside it.
        const GameObject* top = ui_.topTarget(shown.centre());
        if (!b && top && isWithin(*top, o)) return true;
    }
    // Scrolled out of a list's window, a button can be scrolled back: reachable while nothing covers the
    // window and no button of its own (a lock) lies over its middle.
    if (!b || visible) return false;
    for (const GameObject* a = o.parent(); a; a = a->parent()) {
        const ScrollView* view = a->getComponent<ScrollView>();
        // Looks for the nearest enabled view whose content holds the button; being a child of the
        // view's object is not enough.
        if (!view || !view->enabled() || !view->content || !isWithin(o, *view->content)) continue;
        std::optional<ScreenRect> window = ui_.screenRect(*a);
        if (!window) return false;
        const GameObject* top = ui_.topTarget(window->centre());
        // A target from outside the view means that something covers the window. No target at all
        // is fine.
        if (top && !isWithin(*top, *a)) return false;
        for (const Button* inner : o.getComponentsInChildren<Button>())
            if (inner != b && inner->pressable()) {
                // Compares rectangles, because a button scrolled out of sight cannot be hit-tested
                // at its middle.
                std::optional<ScreenRect> over = ui_.screenRect(inner->gameObject());
                if (over && over->contains(rect->centre())) return false;
            }
        return true;
    }
    return false;
}

std::vector<GameObject*> UiFocus::candidates() const {
    struct Placed {
        GameObject* object;
        float top, left;
    };
    std::vector<Placed> found;
    eachControl(engine_, [&](GameObject& o) {
        if (!reachable(o)) return;
        // reachable() has just found this rect, so it can be dereferenced.
        ScreenRect r = *ui_.screenRect(o);
        // Rounding keeps a row together: tops at 300.2 and 299.8 both become 300 and sort left to
        // right, where the raw numbers would put the first ahead even if it stood on the right.
        found.push_back({&o, std::round(r.max.y), r.min.x});
    });
    // Stable, so controls at the same place keep their scene order.
    std::stable_sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) {
        return a.top != b.top ? a.top > b.top : a.left < b.left;
    });
    std::vector<GameObject*> out;
    for (const Placed& p : found) out.push_back(p.object);
    return out;
}

GameObject* UiFocus::current() const {
    GameObject* o = focused_.get();
    if (o && reachable(*o)) return o;
    // The first in the scene's order: a panel's author puts its main choice first (PLAY, RESUME, NEXT).
    focus(nullptr);
    eachControl(engine_, [&](GameObject& c) {
        // Setting the focus makes `!focused_` false, so only the first reachable control is taken
        // though the walk goes on.
        if (!focused_ && reachable(c)) focus(&c);
    });
    return focused_.get();
}

// Does not test whether the object can be reached; current() does that at the next use.
void UiFocus::focus(GameObject* object) const {
    focused_ = object ? Handle<GameObject>(object) : Handle<GameObject>();
    if (object) bringIntoView(*object);
}

void UiFocus::step(glm::vec2 direction) {
    GameObject* from = current();
    if (!from) return;
    // Sideways on a slider moves the slider, by a twentieth of its range.
    if (Slider* s = draggable(*from); s && direction.y == 0.0f && direction.x != 0.0f) {
        // A range of 0..100 moves by 5. With whole numbers, 0..5 would give 0.25, which rounds to
        // 0 and would never move, hence the minimum of 1.
        float by = (s->maxValue - s->minValue) / 20.0f;
        if (s->wholeNumbers) by = std::max(1.0f, std::round(by));
        s->setValue(std::clamp(s->value() + std::copysign(by, direction.x), s->minValue, s->maxValue));
        return;
    }
    const ScreenRect here = *ui_.screenRect(*from);
    const bool vertical = direction.y != 0.0f;
    struct Choice {
        GameObject* object = nullptr;
        bool inLine = false;  // overlaps `here` across the step (the same column going up, the same row sideways)
        float ahead = 0.0f, aside = 0.0f;
        bool betterThan(const Choice& o) const {
            // A control in line wins over one that is not, however near; distance ahead comes
            // next, and distance aside settles ties.
            if (inLine != o.inLine) return inLine;
            return ahead != o.ahead ? ahead < o.ahead : aside < o.aside;
        }
    } best;
    for (GameObject* o : candidates()) {
        if (o == from) continue;
        const ScreenRect r = *ui_.screenRect(*o);
        glm::vec2 d = r.centre() - here.centre();
        Choice c{o};
        // Stepping right from a centre at (100, 100) to one at (180, 130) gives 80 ahead and 30
        // aside. Rounding lets controls at nearly the same distance tie.
        c.ahead = std::round(d.x * direction.x + d.y * direction.y);
        // Leaves out whatever lies behind or level with the start.
        if (c.ahead < 1.0f) continue;
        c.aside = std::fabs(d.x * direction.y - d.y * direction.x);
        c.inLine = vertical ? r.min.x < here.max.x && r.max.x > here.min.x : r.min.y < here.max.y && r.max.y > here.min.y;
        if (!best.object || c.betterThan(best)) best = c;
    }
    // With nothing ahead the focus stays where it is; it does not wrap round.
    if (best.object) focus(best.object);
}

bool UiFocus::press() {
    GameObject* o = current();
    Button* b = o ? o->getComponent<Button>() : nullptr;
    // False on a slider, which has nothing to press.
    if (!b) return false;
    engine_.guard(*b, "onClick", [b] { b->click(); });
    return true;
}

bool UiFocus::back() {
    Button* top = nullptr;
    // The last drawn is on top; hit tests already left out what is covered.
    eachControl(engine_, [&](GameObject& o) {
        Button* b = o.getComponent<Button>();
        // reachable() also demands `focusable`, so a back button that is not focusable is passed
        // over.
        if (b && b->back && reachable(o)) top = b;
    });
    if (!top) return false;
    engine_.guard(*top, "onClick", [top] { top->click(); });
    return true;
}

void UiFocus::bringIntoView(const GameObject& object) const {
    for (GameObject* a = object.parent(); a; a = a->parent()) {
        ScrollView* view = a->getComponent<ScrollView>();
        if (!view || !view->enabled()) continue;
        GameObject* content = view->content.get();
        Scrollbar* bar = view->scrollbar.get();
        std::optional<ScreenRect> window = ui_.screenRect(*a), whole = content ? ui_.screenRect(*content) : std::nullopt;
        std::optional<ScreenRect> rect = ui_.screenRect(object);
        if (!bar || !window || !whole || !rect) continue;
        float travel = whole->size().x - window->size().x;
        if (travel <= 0.0f) continue;
        float by = 0.0f;  // how far the content must move left, pixels
        // With a window from 0 to 400 and a button from 450 to 550, the content must move 150
        // pixels; out of a travel of 600, that adds 0.25 to the bar.
        if (rect->max.x > window->max.x) by = rect->max.x - window->max.x;
        // Tested last, so the left edge wins when a control is wider than the window and sticks
        // out on both sides.
        if (rect->min.x < window->min.x) by = rect->min.x - window->min.x;
        // The view places its content from the bar after the frame's calls.
        if (by != 0.0f) bar->setValue(std::clamp(bar->value() + by / travel, 0.0f, 1.0f));
    }
}

void UiFocus::follow(InputSystem& input) {
    // Clears the flag while reading it, so a hold skips a single call.
    if (std::exchange(held_, false)) return;
    bool wasShown = shown_;
    shown_ = !input.pointerLast();
    if (!shown_) return;
    // Stands before the `wasShown` test, so Escape works even as the first key after the mouse.
    // The press is taken only if a back button was found; otherwise it is left in the input.
    if (input.escapePressed() && back()) {
        input.takePress("Cancel");
        return;
    }
    if (!wasShown) return;  // the first key after the mouse only shows where the focus is
    // The step comes first, so an accept in the same call presses the newly focused control.
    if (input.navStep() != NavStep::None) step(stepDirection(input.navStep()));
    if (input.acceptPressed()) press();
}

}  // namespace kerb
