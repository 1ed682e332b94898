#pragma once
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace kerb {

// An axis-aligned rectangle in window pixels, origin at the bottom-left corner, y up.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    // Edges included on the low side only, so two rects that share an edge never both take a point.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    ScreenRect intersect(const ScreenRect& o) const {
        ScreenRect r{glm::max(min, o.min), glm::min(max, o.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace kerb
