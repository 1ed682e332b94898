/*
 * Checks the built-in meshes as geometry, not against stored vertices: each is built by index,
 * then its size, normals and triangle winding are tested. Separate tests cover name lookup,
 * including aliases and unknown names, and which way the wedge slopes.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/primitive_meshes.h"

namespace kerb::test {
namespace {

TEST(Primitives, EveryMeshFacesOutwardWithMatchingNormals) {
    for (int i = 0; i < PrimitiveMeshes::kCount; ++i) {
        std::string_view name = PrimitiveMeshes::name(i);
        SCOPED_TRACE(std::string(name));
        MeshData mesh = PrimitiveMeshes::build(i);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // The capsule is two units tall and so reaches 1 from the centre; the others stay within
        // half a unit. The 0.8661 below is half the diagonal of a unit cube, sqrt(0.75) = 0.86603,
        // rounded up.
        float extent = name == "capsule" ? 1.0f : 0.5f;
        EXPECT_LE(mesh.boundingRadius(), name == "capsule" ? 1.0001f : 0.8661f) << "within the unit cube's corners";
        for (const MeshData::Vertex& v : mesh.vertices) {
            EXPECT_LE(glm::abs(v.position.y), extent + 1e-5f);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        glm::vec3 inside(0.0f);  // every mesh is convex, so the mean of its corners lies within it
        for (const MeshData::Vertex& v : mesh.vertices) inside += v.position / float(mesh.vertices.size());
        int faces = 0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            ASSERT_LT(mesh.indices[t + 2], mesh.vertices.size());
            const auto &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
                       &c = mesh.vertices[mesh.indices[t + 2]];
            // The cross product's direction follows the winding and its length is twice the
            // triangle's area, so a collapsed triangle gives almost zero and has no direction to
            // test.
            glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-7f) continue;  // the points where rings meet at a pole
            ++faces;
            // Counter-clockwise seen from outside: the winding's normal agrees with the vertex normals...
            EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
            // ...and points away from the inside (flat meshes have no inside).
            glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
            // On a flat mesh the mean point lies in the same plane as each triangle, so this dot
            // product would be zero.
            if (name != "plane" && name != "quad") {
                EXPECT_GT(glm::dot(n, centroid - inside), 0.0f) << "triangle " << t / 3;
            }
        }
        // Guards against a mesh whose triangles were all skipped as degenerate, which would
        // otherwise pass unchecked.
        EXPECT_GT(faces, 0);
    }
}

TEST(Primitives, NamesAndAliasesFindTheirMeshes) {
    EXPECT_EQ(PrimitiveMeshes::find("cube"), PrimitiveMeshes::kCube);
    EXPECT_EQ(PrimitiveMeshes::find("road"), PrimitiveMeshes::find("plane"));
    EXPECT_EQ(PrimitiveMeshes::find("ramp"), PrimitiveMeshes::find("wedge"));
    EXPECT_EQ(PrimitiveMeshes::find("teapot"), -1);
    // Each listed name must lead back to its own index, so a duplicate name would fail here.
    for (int i = 0; i < PrimitiveMeshes::kCount; ++i) EXPECT_EQ(PrimitiveMeshes::find(PrimitiveMeshes::name(i)), i);
}

TEST(Primitives, TheRampRisesTowardsTheBack) {
    MeshData wedge = PrimitiveMeshes::build(PrimitiveMeshes::find("wedge"));
    for (const MeshData::Vertex& v : wedge.vertices)
        if (v.position.y > 0.4f) {
            EXPECT_GT(v.position.z, 0.4f) << "the top edge is at the back (+Z)";
        }
}

}  // namespace
}  // namespace kerb::test
