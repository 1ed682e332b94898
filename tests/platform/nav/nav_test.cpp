/*
 * Drives NavSystem and NavAgent inside a running engine: path queries and point lookups on the
 * built mesh, then agents that settle, plan, steer, brake and stop over simulated frames. The
 * fixture lays out the floor and block before each test. Tests that query the mesh directly call
 * rebuild() first, while agent tests advance frames and let the engine's updates do the work. A
 * new destination stays pending until a frame has run, so path status is read only after that.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "support/engine_fixture.h"

namespace kerb {
namespace {

// A 40 x 40 floor (top at y = 0.1, across four tiles) with a 10 x 20 block standing in its middle.
class NavTest : public test::EngineTest {
protected:
    NavTest() {
        box("Floor", {0.0f, 0.0f, 0.0f}, {40.0f, 0.2f, 40.0f}, true);
        box("Block", {0.0f, 2.0f, 0.0f}, {10.0f, 4.0f, 20.0f}, false);
    }

    // The size is a full extent, not a half one, and the angles are in degrees. The transform is
    // complete before the surface component is added, and the batch stays open until the function
    // returns.
    GameObject& box(const char* name, glm::vec3 position, glm::vec3 size, bool walkable, glm::vec3 euler = {}) {
        Engine::Batch batch(engine);  // the surface joins the mesh as it is set up here
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        o.transform().setRotation(Transform::fromEuler(euler));
        o.transform().setLocalScale(size);
        o.addComponent<NavSurface>().walkable = walkable;
        return o;
    }

    NavAgent& agent(glm::vec3 at) {
        GameObject& o = engine.createObject("Car");
        o.transform().setPosition(at);
        return o.addComponent<NavAgent>();
    }

    // Judged in plan only, with height ignored: the 10 x 20 block reaches 5 to each side in x and
    // 10 in z. Points exactly on its edge count as outside.
    static bool insideBlock(glm::vec3 p) { return std::fabs(p.x) < 5.0f && std::fabs(p.z) < 10.0f; }

    // As a member initializer this runs before the constructor's body, so the system already
    // exists when the floor and block are created.
    NavSystem& nav = engine.addSystem(std::make_unique<NavSystem>(engine));
};

TEST_F(NavTest, PathGoesAroundTheBlock) {
    nav.rebuild();
    EXPECT_GE(nav.tileCount(), 4);
    NavPath path = nav.findPath({-15.0f, 0.0f, 0.0f}, {15.0f, 0.0f, 0.0f});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Start, end and at least one bend between them, since the straight line at z = 0 runs through
    // the block.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -15.0f, 0.01f);
    EXPECT_NEAR(path.corners.back().x, 15.0f, 0.01f);
    EXPECT_NEAR(path.corners.back().y, 0.1f, 0.25f);  // on top of the floor
    // Around a 20 deep block with the agent's clearance: at least 2 x sqrt(10^2 + 10^2).
    EXPECT_GT(path.length(), 28.0f);
    // Corners that all lie clear of the block do not prove the path does, so points along each
    // segment are tested too, a twentieth of its length apart.
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (float f = 0.0f; f <= 1.0f; f += 0.05f)
            EXPECT_FALSE(insideBlock(glm::mix(path.corners[i - 1], path.corners[i], f))) << "segment " << i;
}

TEST_F(NavTest, NoPathOffTheSurface) {
    nav.rebuild();
    EXPECT_EQ(nav.findPath({-15.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}).status, NavPathStatus::Invalid);
    auto under = nav.nearestPoint({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(under.has_value()) << "under the block";
    // This point is 2.9 above the floor's top, so the lookup has to reach down that far and return
    // the floor's height rather than the one asked with.
    auto ground = nav.nearestPoint({-15.0f, 3.0f, 5.0f});
    ASSERT_TRUE(ground.has_value());
    EXPECT_NEAR(ground->y, 0.1f, 0.25f);
}

TEST_F(NavTest, AgentSettlesOntoTheSurfaceAndWaitsWithoutADestination) {
    NavAgent& a = agent({-15.0f, 2.0f, 3.0f});
    // Adding the component does not place the agent; it takes a frame to drop it from y = 2 to the
    // floor, keeping its x and z.
    EXPECT_FALSE(a.isOnSurface());
    frames(1);
    ASSERT_TRUE(a.isOnSurface());
    glm::vec3 p = a.transform().position();
    EXPECT_NEAR(p.y, 0.1f, 0.25f);
    EXPECT_NEAR(p.x, -15.0f, 1e-3f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    EXPECT_FALSE(a.hasDestination());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    frames(30);
    EXPECT_EQ(a.transform().position(), p);
}

TEST_F(NavTest, RemainingDistanceFallsUntilTheAgentArrivesAroundTheBlock) {
    NavAgent& a = agent({-15.0f, 2.0f, 0.0f});
    frames(1);
    glm::vec3 goal{15.0f, 0.1f, 0.0f};
    a.setDestination(goal);
    EXPECT_TRUE(a.pathPending());
    EXPECT_NEAR(a.remainingDistance(), 30.0f, 0.3f) << "straight line while the path waits to be planned";
    frames(1);
    EXPECT_FALSE(a.pathPending());
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    float last = a.remainingDistance();
    EXPECT_GT(last, 28.0f);
    int frame = 0;
    // The frame limit ends the loop if the agent never arrives; the checks after it then fail
    // instead of the test hanging. The distance may rise by no more than 1e-4 from one frame to
    // the next.
    for (; frame < 60 * 30 && a.remainingDistance() > 0.0f; ++frame) {
        frames(1);
        EXPECT_LE(a.remainingDistance(), last + 1e-4f);
        last = a.remainingDistance();
        EXPECT_FALSE(insideBlock(a.transform().position()));
    }
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_EQ(a.currentSpeed(), 0.0f);
    EXPECT_LT(glm::distance(a.transform().position(), goal), 0.3f);
    // About 30 units at 3.5 a second.
    EXPECT_GT(frame, 60 * 8);
    EXPECT_LT(frame, 60 * 15);
}

TEST_F(NavTest, AcceleratesTurnsAndBrakesAtItsLimits) {
    NavAgent& a = agent({-15.0f, 0.1f, 15.0f});  // facing +z
    a.acceleration = 6.0f;
    a.angularSpeed = 90.0f;
    a.speed = 4.0f;
    a.setDestination({-15.0f, 0.1f, -15.0f});    // straight behind it
    // One step of 0.1 s allows 6 x 0.1 = 0.6 of speed and 90 x 0.1 = 9 degrees of turn. Yaw goes
    // down from 0 and wraps to 351; ten more steps take off 90, giving 261, still short of the 180
    // it is turning to.
    frames(1, 0.1f);
    EXPECT_NEAR(a.currentSpeed(), 0.6f, 1e-4f);
    EXPECT_NEAR(a.transform().yaw(), 351.0f, 0.01f) << "turns at most 9 degrees in 0.1 s";
    frames(10, 0.1f);
    EXPECT_NEAR(a.transform().yaw(), 261.0f, 0.01f);
    // With the wanted speed at zero the agent slows by the same 0.6 a step, and stops at zero
    // rather than going negative.
    a.speed = 0.0f;
    float before = a.currentSpeed();
    frames(1, 0.1f);
    EXPECT_NEAR(a.currentSpeed(), std::max(before - 0.6f, 0.0f), 1e-4f);
}

TEST_F(NavTest, AgentStandsOnTheSurfaceOnTheLevelAndUpASlope) {
    // A ramp climbing 10 degrees to +x from the floor's edge: the floor's polygons lie at one height, the
    // ramp's do not.
    box("Ramp", {28.0f, 1.39f, 15.0f}, {16.0f, 0.2f, 8.0f}, true, {0.0f, 0.0f, 10.0f});
    NavAgent& a = agent({10.0f, 0.1f, 15.0f});
    // The tilted ramp's top starts near x = 20.1 at a height of about 0.1, level with the floor's
    // edge at x = 20. At x = 32 it has climbed to about 0.1 + 11.9 x tan(10°) = 2.2, hence the
    // check for more than 2 below.
    a.setDestination({32.0f, 2.5f, 15.0f});
    float highest = 0.0f;
    for (int frame = 0; frame < 60 * 10 && (a.pathPending() || a.remainingDistance() > 0.0f); ++frame) {
        frames(1);
        const glm::vec3 p = a.transform().position();
        std::optional<glm::vec3> ground = nav.nearestPoint(p);
        ASSERT_TRUE(ground.has_value()) << "frame " << frame;
        EXPECT_NEAR(p.y, ground->y, 1e-3f) << "frame " << frame << " at x " << p.x;
        highest = std::max(highest, p.y);
    }
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    EXPECT_GT(highest, 2.0f) << "up the ramp";
}

TEST_F(NavTest, TimeScaleZeroHoldsTheAgent) {
    NavAgent& a = agent({-15.0f, 0.1f, 0.0f});
    a.setDestination({-15.0f, 0.1f, 15.0f});
    // These frames get the agent under way first; one that had not started would hold its place at
    // any time scale.
    frames(5);
    glm::vec3 p = a.transform().position();
    engine.clock().setTimeScale(0.0f);
    frames(30);
    EXPECT_EQ(a.transform().position(), p);
}

TEST_F(NavTest, DestinationOffTheSurfaceGivesNoPathAndOneLogLine) {
    NavAgent& a = agent({-15.0f, 0.1f, 0.0f});
    a.setDestination({200.0f, 0.0f, 0.0f});
    frames(3);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    // A second unreachable destination on the same agent must not add another line to the log.
    a.setDestination({300.0f, 0.0f, 0.0f});
    frames(3);
    int lines = 0;
    // Counts only lines that begin with this text, so other messages do not matter.
    for (const std::string& l : Log::lines()) lines += l.find("NavAgent on /Car") == 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(NavTest, MovingTheObjectByHandPlacesTheAgentAnew) {
    NavAgent& a = agent({-15.0f, 0.1f, 0.0f});
    a.setDestination({-15.0f, 0.1f, 15.0f});
    frames(10);
    // The destination outlives the jump. From x = 12 to x = -15 along z = 15 is 27 units in a
    // straight line, clear of the block, which ends at z = 10.
    a.transform().setPosition({12.0f, 1.5f, 15.0f});
    frames(1);
    EXPECT_NEAR(a.transform().position().y, 0.1f, 0.25f);
    EXPECT_NEAR(a.remainingDistance(), 27.0f, 0.5f);
}

TEST_F(NavTest, DisablingASurfaceRebuildsItsTiles) {
    // The island covers x from 55 to 65 while the floor ends at 20, so no walkable ground joins
    // them and the lookups at x = 60 can only find the island.
    GameObject& island = box("Island", {60.0f, 0.0f, 0.0f}, {10.0f, 0.2f, 10.0f}, true);
    nav.rebuild();
    EXPECT_TRUE(nav.nearestPoint({60.0f, 0.1f, 0.0f}).has_value());
    island.setActive(false);
    nav.rebuild();
    EXPECT_FALSE(nav.nearestPoint({60.0f, 0.1f, 0.0f}).has_value());
    EXPECT_TRUE(nav.nearestPoint({-15.0f, 0.1f, 0.0f}).has_value());
}

}  // namespace
}  // namespace kerb
