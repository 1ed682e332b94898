#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace kerb {
namespace {

float clampToRange(const Slider& s, float v) {
    v = std::clamp(v, std::min(s.minValue, s.maxValue), std::max(s.minValue, s.maxValue));
    return s.wholeNumbers ? std::round(v) : v;
}

}  // namespace

void Slider::describe(Describe<Slider>& d) {
    d.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("value", &Slider::value_);
}

// The range may change after the value was set, and scene values skip the setter: clamp on read too.
float Slider::value() const { return clampToRange(*this, value_); }
void Slider::setValue(float v) { value_ = clampToRange(*this, v); }

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    return span == 0.0f ? 0.0f : (value() - minValue) / span;
}

}  // namespace kerb
