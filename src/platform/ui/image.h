#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

// A sprite drawn in its rect, tinted by `color`. Shown while the component is enabled. A filled image
// draws only `fillAmount` of itself (gauges, stat bars). Colour channels and the fill amount are kept
// within 0..1, also when a larger value is set.
class Image : public Behaviour<Image> {
public:
    static constexpr const char* kType = "Image";
    static void describe(Describe<Image>& d);

    enum FillMethod { None = 0, Horizontal = 1, Radial = 2 };

    AssetRef sprite;
    int fillMethod = None;
    // Whether the image catches the pointer (and so blocks buttons under it) while it is visible.
    bool raycastTarget = true;

    Color color() const;
    void setColor(Color c);
    float fillAmount() const;
    void setFillAmount(float amount);

private:
    Color color_{1.0f};
    float fillAmount_ = 1.0f;
};

}  // namespace kerb
