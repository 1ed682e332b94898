#include <cmath>

#include <glm/common.hpp>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace kerb::test {
namespace {

using Rays = PhysicsTest;

TEST_F(Rays, ARayHitsTheFirstSolidColliderAndIgnoresTriggers) {
    box("Sensor", {0, 0, 5}, {4, 4, 1}, true);
    GameObject& wall = box("Wall", {0, 0, 10}, {4, 4, 1});
    wall.setTag("2ndCollider");
    box("FarWall", {0, 0, 20}, {4, 4, 1});
    std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 2}, 50.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &wall);
    EXPECT_EQ(hit->collider.get(), wall.getComponent<BoxCollider>());
    EXPECT_EQ(hit->tag, "2ndCollider");
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
}

TEST_F(Rays, NothingBeyondTheDistanceAndNothingForAZeroDirection) {
    box("Wall", {0, 0, 10}, {4, 4, 1});
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 9.0f));
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 9.6f));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 50.0f));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
}

TEST_F(Rays, ShortRaysDownMeetBoxesOfAnySizeWhereverTheyStart) {
    struct Case {
        glm::vec3 size;
        float yaw;  // degrees
    };
    for (Case c : {Case{{4, 1, 4}, 0.0f}, Case{{400, 1, 400}, 0.0f}, Case{{4000, 1, 4000}, 0.0f},
                   Case{{4000, 0.2f, 4000}, 30.0f}, Case{{12, 0.3f, 3000}, 0.0f}}) {
        GameObject& ground = box("Ground", {0, -c.size.y / 2, 0}, c.size);
        ground.transform().setRotation(Transform::fromEuler({0, c.yaw, 0}));
        steps(1);
        // A wheel's ray: from 0.66 m up, 0.8 m long, at points spread over the box's top.
        int missed = 0, tried = 0;
        for (float u = -0.45f; u <= 0.45f; u += 0.05f)
            for (float v = -0.45f; v <= 0.45f; v += 0.05f) {
                glm::vec3 at = ground.transform().transformPoint({u * c.size.x, c.size.y / 2, v * c.size.z});
                std::optional<RayHit> hit = world.raycast(at + glm::vec3(0, 0.66f, 0), {0, -1, 0}, 0.8f);
                ++tried;
                if (!hit || std::fabs(hit->distance - 0.66f) > 1e-3f || hit->normal.y < 0.9999f) ++missed;
            }
        EXPECT_EQ(missed, 0) << tried << " rays on a box " << c.size.x << " x " << c.size.y << " x " << c.size.z;
        engine.destroy(ground);
        steps(1);
    }
}

TEST_F(Rays, ARayStartingInsideABoxMeetsItAtOnce) {
    box("Kerb", {0, 0, 0}, {10, 1, 10});
    std::optional<RayHit> hit = world.raycast({0, 0.2f, 0}, {0, -1, 0}, 2.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.0f, 1e-4f);
}

TEST_F(Rays, ARayNamesTheColliderOfABodyItHits) {
    GameObject& bus = engine.createObject("Bus");
    bus.setTag("Player");
    auto& rb = bus.addComponent<Rigidbody>();
    rb.useGravity = false;
    GameObject& body = engine.createObject("Body", &bus);
    body.setTag("PlayerBody");
    body.addComponent<BoxCollider>().size = {2, 2, 10};
    GameObject& mirror = engine.createObject("Mirror", &bus);
    mirror.transform().setLocalPosition({1.5f, 0, 4});
    mirror.addComponent<BoxCollider>().size = {1, 0.5f, 0.5f};

    std::optional<RayHit> side = world.raycast({20, 0, 0}, {-1, 0, 0}, 25.0f);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->tag, "PlayerBody");
    EXPECT_NEAR(side->distance, 19.0f, 1e-3f);
    std::optional<RayHit> front = world.raycast({20, 0, 4}, {-1, 0, 0}, 25.0f);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->object.get(), &mirror);
    EXPECT_FALSE(world.raycast({20, 0, 0}, {-1, 0, 0}, 25.0f, LayerMatrix::kAllLayers, &rb));
}

TEST_F(Rays, LayerMasksChooseWhatARaySees) {
    box("Near", {0, 0, 5}, {4, 4, 1}).setLayer(2);
    GameObject& far = box("Far", {0, 0, 10}, {4, 4, 1});
    std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f, ~(1u << 2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &far);
}

TEST_F(Rays, DisabledCollidersAreNotHit) {
    GameObject& wall = box("Wall", {0, 0, 10}, {4, 4, 1});
    wall.setActive(false);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f));
    wall.setActive(true);
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f));
}

TEST_F(Rays, RaysAmongWhatABoxGatheredMeetWhatRaysThroughTheWorldMeet) {
    ground();
    box("Sensor", {2, 0.8f, 3}, {1, 1, 1}, true);
    box("Shelter", {3, 0.8f, 6}, {4, 2.5f, 1}).transform().setRotation(Transform::fromEuler({0, 35, 0}));
    box("OtherLayer", {-3, 0.8f, 4}, {1, 2, 1}).setLayer(2);
    Rigidbody& parked = ball("Ball", {-2, 0.8f, 8}, 0.7f);
    parked.useGravity = false;
    GameObject& bus = engine.createObject("Bus");
    auto& own = bus.addComponent<Rigidbody>();
    own.useGravity = false;
    bus.addComponent<BoxCollider>().size = {2.5f, 3, 12};
    steps(1);
    box("Late", {0, 0.8f, 10}, {3, 1, 0.5f});  // enabled since the last step: placed by the search

    const uint32_t mask = ~(1u << 2);
    const glm::vec3 low{-6, 0.8f, -7}, high{6, 0.8f, 12};
    PhysicsWorld::Nearby nearby;
    world.gather(low, high, mask, &own, nearby);
    int hits = 0;
    for (float x = low.x; x <= high.x; x += 0.5f)
        for (float z = low.z; z < high.z; z += 0.5f)
            for (glm::vec3 way : {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0.3f), glm::vec3(-0.7f, 0, 0.7f)}) {
                glm::vec3 from{x, 0.8f, z};
                glm::vec3 to = glm::clamp(from + way * 1.5f, low, high);
                const float length = glm::distance(from, to);
                const glm::vec3 along = length > 0 ? (to - from) / length : way;
                std::optional<RayHit> everywhere = world.raycast(from, along, length, mask, &own);
                std::optional<RayHit> among = world.raycast(nearby, from, along, length);
                ASSERT_EQ(bool(everywhere), bool(among)) << x << ", " << z;
                if (!everywhere) continue;
                ++hits;
                EXPECT_EQ(among->object.get(), everywhere->object.get());
                EXPECT_EQ(among->distance, everywhere->distance);
                EXPECT_EQ(among->normal, everywhere->normal);
            }
    EXPECT_GT(hits, 20) << "the rays meet the shelter, the ball and the late box, never the bus or the sensor";
}

}  // namespace
}  // namespace kerb::test
