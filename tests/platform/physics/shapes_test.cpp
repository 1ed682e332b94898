/*
 * Checks the collider shapes through what can be seen of them: where a body comes to rest on or
 * with them, and where a ray hits. Tests that change a shape switch the collider off, edit its
 * fields and switch it on again, so that the shape is built from the new values.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"

namespace kerb::test {
namespace {

using Shapes = PhysicsTest;

MeshCollider& floorMesh(GameObject& o) {
    auto& m = o.addComponent<MeshCollider>();
    m.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Both triangles are wound so that (b - a) x (c - a) points to +Y, the side the balls and rays
    // come from.
    m.triangles = {0, 2, 1, 0, 3, 2};
    return m;
}

TEST_F(Shapes, ABallRestsOnATriangleMesh) {
    floorMesh(engine.createObject("Road"));
    Rigidbody& rb = ball("Ball", {2, 3, 2});
    steps(150);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
}

TEST_F(Shapes, AStandingCapsuleRestsOnItsEnd) {
    ground();
    GameObject& o = engine.createObject("Walker");
    o.transform().setPosition({0, 3, 0});
    auto& rb = o.addComponent<Rigidbody>();
    rb.constraints = Rigidbody::FreezeRotation;
    auto& c = o.addComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    steps(150);
    // The height includes the round ends, so the centre rests at 1.8 / 2 = 0.9.
    EXPECT_NEAR(o.transform().position().y, 0.9f, 0.05f);
}

TEST_F(Shapes, ScaleAndCentreShapeTheCollider) {
    GameObject& o = box("Slab", {0, 0, 0}, {1, 1, 1});
    o.getComponent<BoxCollider>()->setEnabled(false);
    o.transform().setLocalScale({4, 1, 1});
    o.getComponent<BoxCollider>()->center = {0.5f, 0, 0};
    o.getComponent<BoxCollider>()->setEnabled(true);
    std::optional<RayHit> hit = world.raycast({10, 0, 0}, {-1, 0, 0}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 4.0f, 1e-3f);  // centre 0.5 * 4 = 2, half width 2
}

TEST_F(Shapes, AMeshWithBadIndicesIsReportedAndKeepsItsGoodTriangles) {
    GameObject& o = engine.createObject("Road");
    MeshCollider& m = floorMesh(o);
    m.setEnabled(false);
    // Index 99 is past the four vertices, which spoils one triangle, and the final 2 has no
    // partners to form another.
    m.triangles.insert(m.triangles.end(), {0, 1, 99, 2});
    m.setEnabled(true);
    EXPECT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
    EXPECT_TRUE(logMentions("1 triangles with vertex indices out of range and 1 indices left over"));
}

TEST_F(Shapes, AMeshColliderCannotMoveWithABody) {
    GameObject& o = engine.createObject("Ramp");
    o.addComponent<Rigidbody>();
    floorMesh(o);
    // The collider is refused when it is added below a body, so the ray finds nothing even before
    // a step.
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
    EXPECT_TRUE(logMentions("is static only and cannot move with a Rigidbody"));
}

}  // namespace
}  // namespace kerb::test
