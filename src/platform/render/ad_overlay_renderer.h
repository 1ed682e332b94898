#pragma once
#include <glm/vec2.hpp>

namespace kerb {

class AdOverlay;
class FontAtlas;
class QuadBatch;
class StringTable;

// Draws the advertisements over the interface (AdOverlayLayout says where): banners as a light strip
// marked "Test ad" with the network's name, and a full-screen ad as a dark panel marked "Test ad" with the
// network and format, a progress bar while a video plays, and in the top-right corner its countdown, then
// its skip or close control.
class AdOverlayRenderer {
public:
    AdOverlayRenderer(QuadBatch& batch, FontAtlas* font) : batch_(batch), font_(font) {}

    // `now`: unscaled seconds on the clock the overlay counts with.
    // Its words come from `strings` (a table without them shows the keys).
    void draw(const AdOverlay& overlay, glm::vec2 screen, double now, const StringTable& strings);

private:
    QuadBatch& batch_;
    FontAtlas* font_;
};

}  // namespace kerb
