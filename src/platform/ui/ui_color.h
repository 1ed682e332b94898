#pragma once
#include <glm/common.hpp>

#include "platform/core/describe.h"

namespace kerb {

// Interface colours keep every channel within 0..1: a value above 1 is stored, and drawn, as 1.
inline Color clampColor(Color c) { return glm::clamp(c, Color(0.0f), Color(1.0f)); }

}  // namespace kerb
