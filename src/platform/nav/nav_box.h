#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace kerb {

// One box of the navigation geometry, in world space: the unit cube (-0.5..0.5 on every axis) carried
// by `toWorld`. Walkable boxes (roads, pavements) can be walked on where their faces are flat enough;
// the others only block (barriers, building bases).
struct NavBox {
    glm::mat4 toWorld{1.0f};
    bool walkable = true;

    // The world-space corners, bit 0 of the index picks +x, bit 1 +y, bit 2 +z.
    glm::vec3 corner(int index) const;
    // The axis-aligned bounds of the corners.
    void bounds(glm::vec3& min, glm::vec3& max) const;
};

}  // namespace kerb
