/*
 * Describes the image's scene fields and keeps its colour and fill amount in range, while
 * `fillMethod`, a plain int, is only checked by the contract.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/ui/ui_color.h"

namespace kerb {

void Image::describe(Describe<Image>& d) {
    d.field("sprite", &Image::sprite, "sprite")
        .field("color", &Image::color_)
        .field("fillAmount", &Image::fillAmount_)
        .field("fillMethod", &Image::fillMethod)
        .field("raycastTarget", &Image::raycastTarget)
        .contract([](const Image& i, ContractReport& r) {
            // The test spans None to Radial: a fill method added after Radial needs this bound and
            // the message changed too.
            if (i.fillMethod < None || i.fillMethod > Radial)
                r.violation("Image fillMethod " + std::to_string(i.fillMethod) + " is not 0 (none), 1 (horizontal) or 2 (radial)");
        });
}

// Values loaded from a scene skip the setters, so the getters clamp as well.
Color Image::color() const { return clampColor(color_); }
void Image::setColor(Color c) { color_ = clampColor(c); }
// A fill amount of 1.5 from a scene stays 1.5 in the field and reads as 1.
float Image::fillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }
void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace kerb
