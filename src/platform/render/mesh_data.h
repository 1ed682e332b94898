#pragma once
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace kerb {

// Triangles of a mesh in its own space: outward normals, counter-clockwise seen from outside.
struct MeshData {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;

    // The radius of a sphere about the origin that holds every vertex (for culling).
    float boundingRadius() const {
        float r = 0.0f;
        for (const Vertex& v : vertices) r = glm::max(r, glm::length(v.position));
        return r;
    }
};

}  // namespace kerb
