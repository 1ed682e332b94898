#include "platform/render/window_icon.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace kerb {
namespace {

// Signed distance from p to a box of half size `half` about `centre` with corners rounded by `r`.
float roundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float r) {
    glm::vec2 q = glm::abs(p - centre) - half + r;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

glm::vec4 over(glm::vec4 below, glm::vec3 colour, float distance) {
    float a = std::clamp(0.5f - distance, 0.0f, 1.0f);  // one pixel of antialiasing
    return {glm::mix(glm::vec3(below), colour, a), std::max(below.a, a)};
}

}  // namespace

Picture makeWindowIcon(int size) {
    Picture p;
    p.width = p.height = size;
    p.rgba.resize(size_t(size) * size_t(size) * 4);
    float u = float(size) / 32.0f;  // drawn on a 32-unit grid
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 q = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) / u;  // y down
            glm::vec4 c(0.0f);
            c = over(c, {0.16f, 0.42f, 0.78f}, roundedBox(q, {16, 16}, {15, 15}, 6) * u);    // tile
            c = over(c, {0.98f, 0.78f, 0.12f}, roundedBox(q, {16, 15}, {12, 7}, 2.5f) * u);  // body
            for (float wx : {8.5f, 14.0f, 19.5f})                                            // windows
                c = over(c, {0.2f, 0.3f, 0.42f}, roundedBox(q, {wx, 12}, {2.2f, 2.2f}, 0.8f) * u);
            c = over(c, {0.2f, 0.3f, 0.42f}, roundedBox(q, {25, 13.5f}, {1.6f, 3.7f}, 0.6f) * u);  // door
            for (float wx : {9.0f, 23.0f}) {                                                        // wheels
                c = over(c, {0.1f, 0.1f, 0.12f}, (glm::length(q - glm::vec2(wx, 22)) - 3.2f) * u);
                c = over(c, {0.7f, 0.7f, 0.72f}, (glm::length(q - glm::vec2(wx, 22)) - 1.2f) * u);
            }
            std::uint8_t* px = &p.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            for (int i = 0; i < 4; ++i) px[i] = std::uint8_t(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
        }
    }
    return p;
}

}  // namespace kerb
