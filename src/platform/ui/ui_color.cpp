/*
 * Measures the brightness and contrast of colours and blends one over another.
 */
#include "platform/ui/ui_color.h"

#include <algorithm>
#include <cmath>

namespace kerb {
namespace {

// Undoes the sRGB encoding, because luminance is a weighted sum of linear light; the darkest
// channels follow a straight line instead of the power curve.
float linear(float channel) {
    channel = std::clamp(channel, 0.0f, 1.0f);
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relativeLuminance(Color c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

float contrastRatio(Color a, Color b) {
    float la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color over(Color top, Color below) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    Color c = top * a + below * (1.0f - a);
    // The sum above mixed the alphas too; the result is set opaque so it can serve as `below` for
    // the next layer.
    c.a = 1.0f;
    return c;
}

}  // namespace kerb
