/*
 * Checks the world's ray queries: what a ray meets first, at which distance, and which layers,
 * triggers, bodies and inactive objects it passes over. Small scenes with distances worked out by
 * hand come first. Later tests compare two routes to an answer, a ray through the whole world
 * against a ray among the colliders that gather() collected for a box, and demand equal results.
 * The last one drops thousands of random rays on a crowd of turned blocks and compares each hit
 * with a separate calculation in doubles.
 */
#include <cmath>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>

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
    // No step has run since the boxes were made, so the query itself has to see them. The
    // direction has length 2, yet the distance is expected in world units: the wall's near face is
    // at 10 - 0.5 = 9.5, not at 4.75 times the direction.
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
    // The near face is at 9.5, so a reach of 9.0 ends short of it and 9.6 just gets there.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 9.0f));
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 9.6f));
    // A direction without length and a negative reach both count as no hit.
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
        // Lowering the centre by half the height keeps the top at y = 0 for every thickness.
        GameObject& ground = box("Ground", {0, -c.size.y / 2, 0}, c.size);
        ground.transform().setRotation(Transform::fromEuler({0, c.yaw, 0}));
        steps(1);
        // A wheel's ray: from 0.66 m up, 0.8 m long, at points spread over the box's top.
        int missed = 0, tried = 0;
        // The steps of 0.05 gather rounding error, so the number of rays is counted in tried
        // rather than assumed.
        for (float u = -0.45f; u <= 0.45f; u += 0.05f)
            for (float v = -0.45f; v <= 0.45f; v += 0.05f) {
                // box() puts the size on the collider and leaves the scale alone, so local
                // coordinates are in metres: u = -0.45 on a 4000 m box is 1800 m from its middle.
                // Going through the transform makes the points follow the yaw.
                glm::vec3 at = ground.transform().transformPoint({u * c.size.x, c.size.y / 2, v * c.size.z});
                std::optional<RayHit> hit = world.raycast(at + glm::vec3(0, 0.66f, 0), {0, -1, 0}, 0.8f);
                ++tried;
                // A ray counts as missed also when it hits at the wrong depth or on a face that
                // doesn't point straight up; a hit on the top is 0.66 away, with 0.14 of the reach
                // to spare.
                if (!hit || std::fabs(hit->distance - 0.66f) > 1e-3f || hit->normal.y < 0.9999f) ++missed;
            }
        EXPECT_EQ(missed, 0) << tried << " rays on a box " << c.size.x << " x " << c.size.y << " x " << c.size.z;
        // The next case's box takes the same place, so this one has to be gone first or rays could
        // meet it instead.
        engine.destroy(ground);
        steps(1);
    }
}

TEST_F(Rays, ARayStartingInsideABoxMeetsItAtOnce) {
    box("Kerb", {0, 0, 0}, {10, 1, 10});
    // The box spans y from -0.5 to 0.5, so the origin at 0.2 is inside. The expected answer is 0,
    // not the 0.7 down to the face where the ray would leave.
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

    // The body is 2 wide, so its side is at x = 1 and a ray from x = 20 meets it after 19. The tag
    // must be that of the child carrying the collider, not "Player" from the object with the
    // Rigidbody.
    std::optional<RayHit> side = world.raycast({20, 0, 0}, {-1, 0, 0}, 25.0f);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->tag, "PlayerBody");
    EXPECT_NEAR(side->distance, 19.0f, 1e-3f);
    // At z = 4 the mirror reaches out to x = 1.5 + 0.5 = 2, so it is met before the body's side at
    // x = 1.
    std::optional<RayHit> front = world.raycast({20, 0, 4}, {-1, 0, 0}, 25.0f);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->object.get(), &mirror);
    // Passing the Rigidbody leaves out the colliders on its child objects too, so nothing remains
    // to be hit.
    EXPECT_FALSE(world.raycast({20, 0, 0}, {-1, 0, 0}, 25.0f, LayerMatrix::kAllLayers, &rb));
}

TEST_F(Rays, LayerMasksChooseWhatARaySees) {
    box("Near", {0, 0, 5}, {4, 4, 1}).setLayer(2);
    GameObject& far = box("Far", {0, 0, 10}, {4, 4, 1});
    // The mask has one bit per layer; clearing bit 2 hides the nearer box, whose front at 4.5
    // would otherwise win.
    std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f, ~(1u << 2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &far);
}

// A collider on a hidden layer must not hide the rest of its own body, nor what stands behind it.
// The same rays go through the world and through a gathered set, and both must give the same
// object and distance.
TEST_F(Rays, ABodysSolidsOnLayersARayDoesNotSeeAreSeenThrough) {
    // A van with a room round it for traffic on a layer of its own, a booth that is all room, a wall.
    auto part = [&](GameObject& body, const char* name, int layer, glm::vec3 size) {
        GameObject& o = engine.createObject(name, &body);
        o.setLayer(layer);
        o.addComponent<BoxCollider>().size = size;
        return &o;
    };
    GameObject& van = engine.createObject("Van");
    van.transform().setPosition({0, 0, 10});
    van.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
    GameObject* room = part(van, "Room", 2, {5, 1, 5});
    GameObject* shell = part(van, "Shell", 0, {2, 2, 1});
    GameObject& booth = engine.createObject("Booth");
    booth.transform().setPosition({0, 0, 20});
    booth.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
    part(booth, "BoothRoom", 2, {4, 4, 1});
    GameObject* wall = &box("Wall", {0, 0, 30}, {8, 4, 1});
    steps(1);
    const uint32_t driving = ~(1u << 2);
    struct Case {
        float x;
        uint32_t mask;
        GameObject* met;
        float distance;
    };
    // The fronts along z are room 10 - 2.5 = 7.5, shell 9.5, booth 19.5 and wall 29.5. With every
    // layer seen the room is met; without layer 2 the ray goes on to the shell. At x = 1.5 it
    // passes beside the shell, which ends at x = 1, and through both rooms to the wall.
    for (Case c : {Case{0, LayerMatrix::kAllLayers, room, 7.5f}, Case{0, driving, shell, 9.5f},
                   Case{1.5f, driving, wall, 29.5f}}) {
        PhysicsWorld::Nearby nearby;
        // The box has no thickness in x and y and just covers the ray. The layer mask is given
        // here because the raycast among the gathered colliders takes none.
        world.gather({c.x, 0, 0}, {c.x, 0, 50}, c.mask, nullptr, nearby);
        for (std::optional<RayHit> hit : {world.raycast({c.x, 0, 0}, {0, 0, 1}, 50.0f, c.mask),
                                          world.raycast(nearby, {c.x, 0, 0}, {0, 0, 1}, 50.0f)}) {
            ASSERT_TRUE(hit) << c.x;
            EXPECT_EQ(hit->object.get(), c.met) << c.x;
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.x;
        }
    }
}

// No step runs after the first one, so each switch has to show in the very next ray. The car's
// front is at 9.5 and the crate's at 19.5, which makes the answer change from car to crate to
// nothing and back to the car.
TEST_F(Rays, BodiesSwitchedOffOrOnBetweenStepsAreMetAsTheyAreNow) {
    GameObject& car = box("Car", {0, 0, 10}, {4, 4, 1});
    car.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
    GameObject& crate = box("Crate", {0, 0, 20}, {4, 4, 1});
    crate.addComponent<Rigidbody>().useGravity = false;
    steps(1);
    auto first = [&] {
        std::optional<RayHit> hit = world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f);
        return hit ? hit->object.get() : nullptr;
    };
    EXPECT_EQ(first(), &car);
    car.setActive(false);
    EXPECT_EQ(first(), &crate);
    crate.setActive(false);
    EXPECT_EQ(first(), nullptr);
    car.setActive(true);
    EXPECT_EQ(first(), &car);
}

// The same immediate effect for a collider without a Rigidbody: no step runs between the switches
// and the rays.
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
    // Twins whose fronts are met at the very same distance: both ways must name the same one.
    box("TwinA", {-4, 0.8f, -4}, {2, 1, 1});
    box("TwinB", {-3.5f, 0.8f, -4}, {2, 2, 1});
    // A quarter turn leaves a square 1 by 1 footprint where it was, so this front lies at z = -4.5
    // like those of the other two, up to rounding.
    box("TwinC", {-3.7f, 0.8f, -4}, {1, 1.5f, 1}).transform().setRotation(Transform::fromEuler({0, 90, 0}));
    Rigidbody& parked = ball("Ball", {-2, 0.8f, 8}, 0.7f);
    parked.useGravity = false;
    GameObject& bus = engine.createObject("Bus");
    auto& own = bus.addComponent<Rigidbody>();
    own.useGravity = false;
    bus.addComponent<BoxCollider>().size = {2.5f, 3, 12};
    steps(1);
    box("Late", {0, 0.8f, 10}, {3, 1, 0.5f});  // enabled since the last step: placed by the search

    const uint32_t mask = ~(1u << 2);
    // Both corners have y = 0.8 and the rays run level, so a flat box is enough to hold them.
    const glm::vec3 low{-6, 0.8f, -7}, high{6, 0.8f, 12};
    PhysicsWorld::Nearby nearby;
    // The mask and the body to ignore are fixed when gathering; the rays through the world below
    // must be given the same two for the answers to be comparable.
    world.gather(low, high, mask, &own, nearby);
    int hits = 0;
    for (float x = low.x; x <= high.x; x += 0.5f)
        for (float z = low.z; z < high.z; z += 0.5f)
            for (glm::vec3 way : {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0.3f), glm::vec3(-0.7f, 0, 0.7f)}) {
                glm::vec3 from{x, 0.8f, z};
                // The gathered set answers only for the inside of the box, so a ray's end is kept
                // within it. From x = 6, a ray towards (1, 0, 0.3) would end at x = 7.5; clamped,
                // it runs along the edge instead, which is why direction and length are worked out
                // again from the end point.
                glm::vec3 to = glm::clamp(from + way * 1.5f, low, high);
                const float length = glm::distance(from, to);
                const glm::vec3 along = length > 0 ? (to - from) / length : way;
                std::optional<RayHit> everywhere = world.raycast(from, along, length, mask, &own);
                std::optional<RayHit> among = world.raycast(nearby, from, along, length);
                ASSERT_EQ(bool(everywhere), bool(among)) << x << ", " << z;
                if (!everywhere) continue;
                ++hits;
                EXPECT_EQ(among->object.get(), everywhere->object.get());
                // Exact equality is meant here: both routes must reach the same float, not merely
                // a close one.
                EXPECT_EQ(among->distance, everywhere->distance);
                EXPECT_EQ(among->normal, everywhere->normal);
            }
    // Without a minimum of hits the loop could pass by meeting nothing on either route.
    EXPECT_GT(hits, 20) << "the rays meet the shelter, the ball, the twins and the late box, never the bus or the sensor";
}

TEST_F(Rays, RaysAmongWhatABoxGatheredNameWhatBulletsWalkNamesWhereThingsAreMetAtOnce) {
    // Ground tiles meeting at seams, as the city's are, and parked bodies standing flush on them: rays
    // down at the seams and the corners meet two or four things at the very same distance, and the
    // world's search then leaves the choice to Bullet's own walk of its tree.
    constexpr float kTile = 8.0f;
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
            box("Tile", {kTile * (float(x) + 0.5f), -0.5f, kTile * (float(z) + 0.5f)}, {kTile, 1, kTile});
    // The cars are 1 high with centres at 0.5, so their undersides lie exactly on the tiles' tops
    // at y = 0. Their middles are over seams or corners, as at (8, 8), where four tiles meet.
    for (glm::vec3 at : {glm::vec3(8, 0.5f, 8), glm::vec3(16, 0.5f, 20), glm::vec3(24, 0.5f, 12)}) {
        GameObject& car = box("Car", at, {4, 1, 8});
        car.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
    }
    steps(3);  // long enough for the tiles to be moved to Bullet's tree of things at rest
    PhysicsWorld::Nearby nearby;
    const glm::vec3 low{0, -1, 0}, high{32, 2, 32};
    // The box covers the whole tiled square from the tiles' undersides at -1 to the highest ray
    // origin at 2.
    world.gather(low, high, LayerMatrix::kAllLayers, nullptr, nearby);
    int rays = 0;
    for (float x = 2; x <= 30; x += 2)  // the seams and corners inside the tiled square
        for (float z = 2; z <= 30; z += 2)
            for (float from : {2.0f, 1.0f, 0.0f}) {  // above everything, on the cars' tops, on the ground
                const glm::vec3 origin{x, from, z};
                std::optional<RayHit> everywhere = world.raycast(origin, {0, -1, 0}, 2.5f);
                std::optional<RayHit> among = world.raycast(nearby, origin, {0, -1, 0}, 2.5f);
                // A tile lies under each origin, within reach even from y = 2, so a miss on either
                // route is an error.
                ASSERT_TRUE(everywhere && among) << x << ", " << z << " from " << from;
                ++rays;
                // Comparing distances would not be enough, since tied colliders share them; the
                // collider itself must be the same.
                EXPECT_EQ(among->collider.get(), everywhere->collider.get()) << x << ", " << z << " from " << from;
                EXPECT_EQ(among->distance, everywhere->distance);
                EXPECT_EQ(among->normal, everywhere->normal);
            }
    // x and z each take the 15 values 2, 4 up to 30, with three starting heights: 675 rays.
    EXPECT_EQ(rays, 15 * 15 * 3);
}

// Boxes turned about the vertical, some on kinematic bodies, and the nearest of them along a ray
// worked out from their sizes and poses alone, in doubles.
class City : public PhysicsTest {
protected:
    // The test's own record of a block, from which the expected hits are computed. Whoever moves
    // the object must change centre as well, or the two drift apart.
    struct Block {
        GameObject* object;
        glm::dvec3 centre, half;
        double yaw;  // radians
    };

    GameObject& block(glm::vec3 centre, glm::vec3 size, float yawDegrees, bool kinematic = false) {
        GameObject& o = box("Block" + std::to_string(blocks.size()), centre, size);
        o.transform().setRotation(Transform::fromEuler({0, yawDegrees, 0}));
        if (kinematic) o.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
        blocks.push_back({&o, centre, glm::dvec3(size) / 2.0, glm::radians(double(yawDegrees))});
        return o;
    }

    // The distance along the ray to each block it meets (0 when it starts inside).
    std::vector<std::pair<double, GameObject*>> meets(glm::vec3 origin, glm::vec3 direction, float reach) const {
        std::vector<std::pair<double, GameObject*>> out;
        for (const Block& b : blocks) {
            // Blocks that are switched off stay in the list but must not be expected as hits.
            if (!b.object->activeInHierarchy()) continue;
            glm::dquat turn = glm::angleAxis(b.yaw, glm::dvec3(0, 1, 0));
            // Turning the ray back by the block's yaw, about its centre, makes the block an
            // upright box around the origin, so each axis can be handled alone.
            glm::dvec3 from = glm::inverse(turn) * (glm::dvec3(origin) - b.centre);
            glm::dvec3 along = glm::inverse(turn) * glm::normalize(glm::dvec3(direction));
            // The stretch of the ray inside the block starts as the whole ray and is narrowed axis
            // by axis. Starting enter at 0 gives 0 for an origin inside the block.
            double enter = 0, leave = reach;
            bool missed = false;
            for (int i = 0; i < 3 && !missed; ++i) {
                // A ray parallel to a pair of faces never crosses them, and dividing by almost
                // zero would give useless numbers. It misses if it runs outside them; otherwise
                // this axis sets no limit.
                if (std::fabs(along[i]) < 1e-12) {
                    missed = std::fabs(from[i]) > b.half[i];
                    continue;
                }
                // Distances to the two faces of this axis. With half 0.5, from -10 and along 1
                // they are 9.5 and 10.5; with along negative they come out in the other order,
                // hence the min and max below.
                double a = (-b.half[i] - from[i]) / along[i], c = (b.half[i] - from[i]) / along[i];
                enter = std::max(enter, std::min(a, c));
                leave = std::min(leave, std::max(a, c));
                // The block is met only if the ray is between all three pairs of faces at once, so
                // entering after leaving means a miss.
                missed = enter > leave;
            }
            if (!missed) out.push_back({enter, b.object});
        }
        return out;
    }

    // Every ray's hit is the nearest block it meets (any of those met as near, within a hair), at
    // that distance; rays that meet none hit nothing.
    void expectNearest(int rays, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> across(-160.0f, 160.0f), up(0.2f, 8.0f), unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> length(0.5f, 140.0f);
        int hits = 0;
        for (int i = 0; i < rays; ++i) {
            glm::vec3 origin(across(random), up(random), across(random));
            glm::vec3 direction(unit(random), unit(random) * 0.3f, unit(random));
            // Very short directions are skipped, as normalizing them is ill-conditioned.
            if (glm::length(direction) < 0.1f) continue;
            // One ray in four reaches up to 140 m; the rest are a twentieth of that, at most 7 m,
            // so both long and short searches are exercised.
            float reach = i % 4 == 0 ? length(random) : length(random) / 20.0f;
            auto all = meets(origin, direction, reach);
            double nearest = INFINITY;
            for (auto& m : all) nearest = std::min(nearest, m.first);
            std::optional<RayHit> hit = world.raycast(origin, direction, reach);
            ASSERT_EQ(hit.has_value(), !all.empty()) << "ray " << i << " of " << reach << " m";
            if (!hit) continue;
            ++hits;
            EXPECT_NEAR(hit->distance, nearest, 2e-3) << "ray " << i;
            bool asNear = false;
            // Blocks may overlap or be met almost together, and then rounding decides which is
            // named. Any block within 2 mm of the nearest is accepted.
            for (auto& m : all) asNear |= m.second == hit->object.get() && m.first < nearest + 2e-3;
            EXPECT_TRUE(asNear) << "ray " << i << " hit " << hit->object->name();
        }
        // Guards against rays that mostly meet nothing: of 1500, more than 150 must hit.
        EXPECT_GT(hits, rays / 10);
    }

    std::vector<Block> blocks;
};

TEST_F(City, RaysMeetTheNearestOfManyStaticAndMovingCollidersAsTheyChange) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-150.0f, 150.0f), unit(0.0f, 1.0f);
    block({0, -0.5f, 0}, {600, 1, 600}, 0);       // the ground, under every cell
    block({-40, 2, 0}, {2, 4, 300}, 15);          // a long wall across many cells
    for (int i = 0; i < 300; ++i) {
        // Multiplying two random numbers favours small values, so most blocks are narrow while a
        // few come near 30.5 m.
        glm::vec3 size(0.5f + 30 * unit(random) * unit(random), 0.3f + 10 * unit(random), 0.5f + 12 * unit(random));
        // The underside ends up between 0 and 3 m above the ground. Every 25th block is kinematic,
        // 12 of the 300.
        block({across(random), size.y / 2 + 3 * unit(random), across(random)}, size, 360 * unit(random), i % 25 == 0);
    }
    steps(1);
    expectNearest(1500, 1);

    // Static blocks destroyed or switched off, one moved while off, kinematic ones moved by the game.
    for (size_t i = 2; i < blocks.size(); i += 7) {
        if (i % 3 == 0) {
            engine.destroy(*blocks[i].object);
            // The record would otherwise keep a pointer to a destroyed object; the null marks it
            // for removal before the next loop looks at the objects.
            blocks[i].object = nullptr;
        } else {
            blocks[i].object->setActive(false);
        }
    }
    std::erase_if(blocks, [](const Block& b) { return !b.object; });
    for (Block& b : blocks) {
        if (b.object->getComponent<Rigidbody>()) {
            // Kinematic blocks are moved whether on or off, and those that are off stay off.
            b.centre += glm::dvec3(7, 0, -5);
            b.object->transform().setPosition(glm::vec3(b.centre));
        } else if (!b.object->activeSelf() && b.centre.x > 0) {
            // Only switched-off blocks with x above 0 are moved and switched on again; the rest
            // stay off, so the second round also checks that rays pass through them.
            b.centre.z += 20;
            b.object->transform().setPosition(glm::vec3(b.centre));
            b.object->setActive(true);
        }
    }
    steps(1);
    // Another seed gives different rays, now checked against the changed records.
    expectNearest(1500, 2);
}

}  // namespace
}  // namespace kerb::test
