#pragma once
#include <glm/common.hpp>

#include "platform/core/describe.h"

namespace kerb {

// Interface colours keep every channel within 0..1: a value above 1 is stored, and drawn, as 1.
inline Color clampColor(Color c) { return glm::clamp(c, Color(0.0f), Color(1.0f)); }

// How bright a colour looks (sRGB relative luminance, 0 black .. 1 white); alpha is not looked at.
float relativeLuminance(Color c);
// The contrast of two colours, 1 (the same) to 21 (black on white): readable text wants 4.5 or more.
float contrastRatio(Color a, Color b);
// `top` drawn over an opaque `below`, by its alpha.
Color over(Color top, Color below);

}  // namespace kerb
