#pragma once

namespace kerb {

class Text;

// How far a label stands out from what it is drawn on, as a contrast ratio (1..21), at worst: the images
// of its object and its ancestors are layered from the top-most down, and whatever lies under the
// top-most (the world, the menu's showroom) is taken as black and as white, the worse counting. Letters
// with an outline stand on their outline. Readable text wants kReadable or more.
float legibility(const Text& label);

inline constexpr float kReadable = 4.5f;

}  // namespace kerb
