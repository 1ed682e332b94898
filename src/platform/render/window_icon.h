#pragma once
#include <string>

#include "platform/render/picture.h"

namespace kerb {

// The game's icon, drawn in code: a yellow city bus on a blue tile. One drawing serves the window (a
// picture, `size` pixels square) and the desktop (the same picture larger, and as SVG), so the icon
// installed with the game is the one its window shows.
Picture makeWindowIcon(int size = 32);
std::string windowIconSvg();

}  // namespace kerb
