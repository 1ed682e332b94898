/*
 * Paints one list of rounded boxes in two ways: as pixels, by measuring each pixel's distance to
 * every shape, and as SVG text with one rect per shape. Both walk kShapes in order, so a later
 * entry covers an earlier one, and a change to the list alters both pictures. Coordinates stay in
 * the 32-unit grid until makeWindowIcon scales them.
 */
#include "platform/render/window_icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace kerb {
namespace {

// A box about `centre` with half size `half` and corners rounded by `radius`, on a 32-unit grid with y
// down; a circle is a box whose radius is its half size.
struct Shape {
    glm::vec2 centre, half;
    float radius;
    glm::vec3 colour;
};

constexpr glm::vec3 kGlass{0.2f, 0.3f, 0.42f};
constexpr glm::vec3 kTyre{0.1f, 0.1f, 0.12f};
constexpr glm::vec3 kHub{0.7f, 0.7f, 0.72f};

// Back to front.
const std::array<Shape, 10> kShapes{{
    {{16, 16}, {15, 15}, 6, {0.16f, 0.42f, 0.78f}},      // tile
    {{16, 15}, {12, 7}, 2.5f, {0.98f, 0.78f, 0.12f}},    // body
    {{8.5f, 12}, {2.2f, 2.2f}, 0.8f, kGlass},            // windows
    {{14, 12}, {2.2f, 2.2f}, 0.8f, kGlass},
    {{19.5f, 12}, {2.2f, 2.2f}, 0.8f, kGlass},
    {{25, 13.5f}, {1.6f, 3.7f}, 0.6f, kGlass},           // door
    {{9, 22}, {3.2f, 3.2f}, 3.2f, kTyre},                // wheels
    {{9, 22}, {1.2f, 1.2f}, 1.2f, kHub},
    {{23, 22}, {3.2f, 3.2f}, 3.2f, kTyre},
    {{23, 22}, {1.2f, 1.2f}, 1.2f, kHub},
}};

// Signed distance from p to the shape.
float distance(glm::vec2 p, const Shape& s) {
    // Folding p into one quadrant lets a single corner stand for all four. For the tile and p =
    // (16, 0.5), q is (-9, 6.5) and the result 6.5 - 6 = 0.5, just outside.
    glm::vec2 q = glm::abs(p - s.centre) - s.half + s.radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - s.radius;
}

glm::vec4 over(glm::vec4 below, glm::vec3 colour, float distance) {
    // The distance must be in pixels: -0.5 or less covers fully, 0 gives half, 0.5 or more
    // nothing.
    float a = std::clamp(0.5f - distance, 0.0f, 1.0f);  // one pixel of antialiasing
    return {glm::mix(glm::vec3(below), colour, a), std::max(below.a, a)};
}

}  // namespace

Picture makeWindowIcon(int size) {
    Picture p;
    p.width = p.height = size;
    p.rgba.resize(size_t(size) * size_t(size) * 4);
    float u = float(size) / 32.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at the pixel's centre, brought back to grid units: at size 64, u is 2 and
            // pixel 0 samples 0.25.
            glm::vec2 q = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) / u;
            glm::vec4 c(0.0f);
            // Times u turns grid units into pixels, which keeps edges equally sharp at every size.
            for (const Shape& s : kShapes) c = over(c, s.colour, distance(q, s) * u);
            std::uint8_t* px = &p.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            for (int i = 0; i < 4; ++i) px[i] = std::uint8_t(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
        }
    }
    return p;
}

std::string windowIconSvg() {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">\n";
    char line[200];
    for (const Shape& s : kShapes) {
        auto channel = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        // SVG places a rect by its top left corner: the tile becomes x 1, y 1, width 30, rx 6,
        // fill #296bc7.
        std::snprintf(line, sizeof line,
                      "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#%02x%02x%02x\"/>\n",
                      double(s.centre.x - s.half.x), double(s.centre.y - s.half.y), double(2 * s.half.x),
                      double(2 * s.half.y), double(s.radius), channel(s.colour.r), channel(s.colour.g),
                      channel(s.colour.b));
        svg += line;
    }
    return svg + "</svg>\n";
}

}  // namespace kerb
