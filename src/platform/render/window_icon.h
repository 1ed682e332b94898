#pragma once
#include "platform/render/picture.h"

namespace kerb {

// The window's icon, drawn in code: a yellow city bus on a blue tile, `size` pixels square.
Picture makeWindowIcon(int size = 32);

}  // namespace kerb
