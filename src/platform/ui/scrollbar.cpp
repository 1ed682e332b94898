/*
 * Clamps and snaps the value each time it is read, so a scene value or a later change of
 * `numberOfSteps` is respected.
 */
#include "platform/ui/scrollbar.h"

#include <algorithm>
#include <cmath>

namespace kerb {

void Scrollbar::describe(Describe<Scrollbar>& d) {
    d.field("value", &Scrollbar::value_).field("size", &Scrollbar::size_).field("numberOfSteps", &Scrollbar::numberOfSteps);
}

float Scrollbar::value() const {
    float v = std::clamp(value_, 0.0f, 1.0f);
    if (numberOfSteps < 2) return v;
    // Five steps have four gaps between them: 0.3 * 4 = 1.2 rounds to 1, which reads as 0.25.
    float last = float(numberOfSteps - 1);
    return std::round(v * last) / last;
}

void Scrollbar::setValue(float v) {
    // value() works on the stored field, so the raw number goes in first and is then replaced by
    // its snapped form.
    value_ = v;
    value_ = value();
}

float Scrollbar::size() const { return std::clamp(size_, 0.0f, 1.0f); }
void Scrollbar::setSize(float s) { size_ = std::clamp(s, 0.0f, 1.0f); }

}  // namespace kerb
