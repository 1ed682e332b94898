#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

// A value within minValue..maxValue (the fuel bar). The value is clamped to the range, and rounded
// to a whole number when `wholeNumbers` is set.
class Slider : public Behaviour<Slider> {
public:
    static constexpr const char* kType = "Slider";
    static void describe(Describe<Slider>& d);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // The player may drag it (a setting); a gauge (the fuel bar) is only shown.
    bool interactable = false;

    float value() const;
    void setValue(float v);
    // The value as a fraction of the range, 0..1 (what the fill shows).
    float normalizedValue() const;

private:
    float value_ = 0.0f;
};

}  // namespace kerb
