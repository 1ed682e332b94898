/*
 * Slides the content sideways to match the scrollbar's value, and sizes the scrollbar's handle by
 * the share of the content that fits the window. Rects are measured in window pixels, but the
 * content is placed in layout units, so the travel is converted on the way. While a needed object
 * or rect is missing, nothing is moved.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace kerb {

void ScrollView::describe(Describe<ScrollView>& d) {
    d.field("content", &ScrollView::content).field("scrollbar", &ScrollView::scrollbar).contract([](const ScrollView& v, ContractReport& r) {
        if (!v.content) r.violation("ScrollView content is not set");
        else if (!v.content->getComponent<UiRect>()) r.violation("ScrollView content " + v.content->path() + " has no UiRect");
        if (!v.scrollbar) r.violation("ScrollView scrollbar is not set");
    });
}

void ScrollView::lateUpdate() {
    GameObject* list = content.get();
    Scrollbar* bar = scrollbar.get();
    const UiSystem* ui = engine().system<UiSystem>();
    UiRect* placed = list ? list->getComponent<UiRect>() : nullptr;
    if (!placed || !bar || !ui) return;
    std::optional<ScreenRect> window = ui->screenRect(gameObject()), whole = ui->screenRect(*list);
    if (!window || !whole || whole->size().x <= 0.0f) return;
    // The content's width in both units gives the scale: 2000 units shown 1000 pixels wide make 2
    // units per pixel.
    const float unitsPerPixel = placed->size.x / whole->size().x;
    // With a 400 pixel window that is (1000 - 400) * 2 = 1200 units. Content narrower than the
    // window has no travel and stays at its left end.
    const float travel = std::max(0.0f, whole->size().x - window->size().x) * unitsPerPixel;
    // A bar at 0.5 then puts the content at x = -600; its height is left alone.
    placed->setAnchoredPosition({-travel * bar->value(), placed->anchoredPosition().y});
    bar->setSize(std::min(1.0f, window->size().x / whole->size().x));
}

float ScrollView::travelPixels() const {
    const UiSystem* ui = engine().system<UiSystem>();
    GameObject* list = content.get();
    if (!ui || !list) return 0.0f;
    std::optional<ScreenRect> window = ui->screenRect(gameObject()), whole = ui->screenRect(*list);
    // The same travel as in lateUpdate(), left in pixels.
    return window && whole ? std::max(0.0f, whole->size().x - window->size().x) : 0.0f;
}

}  // namespace kerb
