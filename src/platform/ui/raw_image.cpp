/*
 * Describes the raw image's scene fields and clamps its colour on reading as well as on setting,
 * since scene values go straight into `color_`.
 */
#include "platform/ui/raw_image.h"

#include "platform/ui/ui_color.h"

namespace kerb {

void RawImage::describe(Describe<RawImage>& d) {
    d.field("texture", &RawImage::texture, "texture")
        .field("renderTexture", &RawImage::renderTexture)
        .field("uvRect", &RawImage::uvRect)
        .field("color", &RawImage::color_)
        .field("raycastTarget", &RawImage::raycastTarget);
}

Color RawImage::color() const { return clampColor(color_); }
void RawImage::setColor(Color c) { color_ = clampColor(c); }

}  // namespace kerb
