#include "platform/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace kerb {
namespace {

using Vertex = MeshData::Vertex;

class Builder {
public:
    std::uint16_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh.vertices.push_back({p, n, uv});
        return std::uint16_t(mesh.vertices.size() - 1);
    }
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    // A flat quad, corners counter-clockwise seen from the side its normal points to.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        std::uint16_t i = vertex(a, n, {0, 0});
        vertex(b, n, {1, 0});
        vertex(c, n, {1, 1});
        vertex(d, n, {0, 1});
        triangle(i, std::uint16_t(i + 1), std::uint16_t(i + 2));
        triangle(i, std::uint16_t(i + 2), std::uint16_t(i + 3));
    }
    void flatTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        triangle(vertex(a, n, {0, 0}), vertex(b, n, {1, 0}), vertex(c, n, {0.5f, 1}));
    }
    // A disc at height y facing up (+1) or down (-1).
    void disc(float y, float radius, int segments, float facing) {
        glm::vec3 n(0, facing, 0);
        std::uint16_t centre = vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::uint16_t first = std::uint16_t(mesh.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = glm::two_pi<float>() * float(i) / float(segments);
            glm::vec2 c(std::sin(a), std::cos(a));
            vertex({c.x * radius, y, c.y * radius}, n, c * 0.5f + 0.5f);
        }
        for (int i = 0; i < segments; ++i) {
            auto a = std::uint16_t(first + i), b = std::uint16_t(first + i + 1);
            // Around +Y the angle runs from +Z towards +X, which is clockwise seen from above.
            if (facing > 0)
                triangle(centre, a, b);
            else
                triangle(centre, b, a);
        }
    }
    // Rings of a surface of revolution about Y: profile points (radius, y) from the bottom up, with
    // their normals in the (radial, y) plane. Smooth around, so the rings share vertices.
    void lathe(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals, int segments) {
        std::uint16_t first = std::uint16_t(mesh.vertices.size());
        int rings = int(profile.size());
        for (int r = 0; r < rings; ++r) {
            for (int i = 0; i <= segments; ++i) {
                float a = glm::two_pi<float>() * float(i) / float(segments);
                glm::vec2 c(std::sin(a), std::cos(a));
                glm::vec3 p(c.x * profile[r].x, profile[r].y, c.y * profile[r].x);
                glm::vec3 n = glm::normalize(glm::vec3(c.x * normals[r].x, normals[r].y, c.y * normals[r].x));
                vertex(p, n, {float(i) / float(segments), float(r) / float(rings - 1)});
            }
        }
        int row = segments + 1;
        for (int r = 0; r + 1 < rings; ++r) {
            for (int i = 0; i < segments; ++i) {
                auto a = std::uint16_t(first + r * row + i), b = std::uint16_t(a + 1);
                auto c = std::uint16_t(a + row), d = std::uint16_t(b + row);
                // Seen from outside, the angle runs left to right, so (a, b, d) turns counter-clockwise.
                triangle(a, b, d);
                triangle(a, d, c);
            }
        }
    }

    MeshData mesh;
};

// How finely curved meshes are cut: around, and from the equator to a pole.
struct Tessellation {
    int segments;
    int rings;
};
constexpr Tessellation kFine{16, 6}, kCoarse{7, 2};

MeshData cube(Tessellation) {
    Builder b;
    const float h = 0.5f;
    b.quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});       // +X
    b.quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});   // -X
    b.quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});       // +Y
    b.quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});   // -Y
    b.quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});       // +Z
    b.quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});   // -Z
    return b.mesh;
}

MeshData plane(Tessellation) {
    Builder b;
    const float h = 0.5f;
    b.quad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    // Texture coordinates follow the world axes: u along +X, v along +Z.
    for (Vertex& v : b.mesh.vertices) v.uv = {v.position.x + h, v.position.z + h};
    return b.mesh;
}

MeshData quad(Tessellation) {
    Builder b;
    const float h = 0.5f;
    b.quad({-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0});
    for (Vertex& v : b.mesh.vertices) v.uv = {v.position.x + h, v.position.y + h};
    return b.mesh;
}

MeshData cylinder(Tessellation t) {
    Builder b;
    b.lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, t.segments);
    b.disc(0.5f, 0.5f, t.segments, 1.0f);
    b.disc(-0.5f, 0.5f, t.segments, -1.0f);
    return b.mesh;
}

MeshData cone(Tessellation t) {
    Builder b;
    // The side leans in by the ratio radius / height = 0.5, so its normal is (1, 0.5) normalised.
    glm::vec2 n(1.0f, 0.5f);
    b.lathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, {n, n}, t.segments);
    b.disc(-0.5f, 0.5f, t.segments, -1.0f);
    return b.mesh;
}

// Rings of a half sphere of `radius` centred at height `centreY`, from its equator towards `pole`
// (+1 top, -1 bottom).
void hemisphere(std::vector<glm::vec2>& profile, std::vector<glm::vec2>& normals, float radius, float centreY, float pole,
                int rings) {
    for (int i = 0; i <= rings; ++i) {
        int k = pole > 0 ? i : rings - i;
        float a = glm::half_pi<float>() * float(k) / float(rings);
        glm::vec2 n(std::cos(a), pole * std::sin(a));
        profile.push_back({radius * n.x, centreY + radius * n.y});
        normals.push_back(n);
    }
}

MeshData sphere(Tessellation t) {
    std::vector<glm::vec2> profile, normals;
    hemisphere(profile, normals, 0.5f, 0.0f, -1.0f, t.rings);
    profile.pop_back();
    normals.pop_back();
    hemisphere(profile, normals, 0.5f, 0.0f, 1.0f, t.rings);
    Builder b;
    b.lathe(profile, normals, t.segments);
    return b.mesh;
}

MeshData capsule(Tessellation t) {
    std::vector<glm::vec2> profile, normals;
    int rings = std::max(t.rings - 1, 2);  // limbs are thin: fewer rings show no difference
    hemisphere(profile, normals, 0.5f, -0.5f, -1.0f, rings);
    hemisphere(profile, normals, 0.5f, 0.5f, 1.0f, rings);
    Builder b;
    b.lathe(profile, normals, t.segments);
    return b.mesh;
}

MeshData wedge(Tessellation) {
    Builder b;
    const float h = 0.5f;
    b.quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});   // bottom
    b.quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});       // back, upright
    b.quad({-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});     // the slope, facing up and forward (-Z)
    b.flatTriangle({h, -h, -h}, {h, h, h}, {h, -h, h});           // +X side
    b.flatTriangle({-h, -h, h}, {-h, h, h}, {-h, -h, -h});        // -X side
    return b.mesh;
}

}  // namespace

namespace {
constexpr std::string_view kNames[PrimitiveMeshes::kCount] = {"cube", "plane", "quad", "cylinder",
                                                               "cone", "sphere", "capsule", "wedge"};
}

int PrimitiveMeshes::find(std::string_view name) {
    if (name == "road") return find("plane");
    if (name == "ramp") return find("wedge");
    for (int i = 0; i < kCount; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

std::string_view PrimitiveMeshes::name(int index) { return index >= 0 && index < kCount ? kNames[index] : ""; }

MeshData PrimitiveMeshes::build(int index, bool coarse) {
    using Make = MeshData (*)(Tessellation);
    static constexpr Make kMakers[kCount] = {cube, plane, quad, cylinder, cone, sphere, capsule, wedge};
    return index >= 0 && index < kCount ? kMakers[index](coarse ? kCoarse : kFine) : MeshData{};
}

bool PrimitiveMeshes::curved(int index) {
    std::string_view n = name(index);
    return n == "cylinder" || n == "cone" || n == "sphere" || n == "capsule";
}

}  // namespace kerb
