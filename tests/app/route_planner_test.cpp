/*
 * Checks the ways planned over a small ring of road whose distances can be worked out by hand. The
 * fixture fills the graph, and each test asks a planner for a way to a bay, given by its two
 * sensors, or to a point, then compares the stop or the path's length. On the ring, lengths count
 * from the start of the link the bus is on, not from the bus.
 */
#include <gtest/gtest.h>

#include "app/route_planner.h"
#include "platform/core/engine.h"
#include "platform/nav/road_graph.h"
#include "support/engine_fixture.h"

namespace kerb::app {
namespace {

// A one-way ring of four 100 m streets, driven anticlockwise seen from above (east along z = 0, then
// north along x = 100, west along z = 100, south along x = 0), with a node every 25 m.
class RoutePlannerTest : public test::EngineTest {
protected:
    RoutePlannerTest() : graph(engine.createObject("Roads").addComponent<RoadGraph>()) {
        const glm::vec3 corners[] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
        // k ends at 3 because a fourth step would repeat the next side's first corner: side 0
        // gives x = 0, 25, 50 and 75, and side 1 begins at x = 100.
        for (int side = 0; side < 4; ++side)
            for (int k = 0; k < 4; ++k)
                graph.nodes.push_back(corners[side] + (corners[(side + 1) % 4] - corners[side]) * (float(k) / 4.0f));
        // Links are a flat list of from and to pairs; the modulo joins node 15 to node 0 and
        // closes the ring.
        for (int n = 0; n < 16; ++n) {
            graph.links.push_back(n);
            graph.links.push_back((n + 1) % 16);
        }
    }

    RoadGraph& graph;
    static constexpr glm::vec3 kEast{1, 0, 0};
};

TEST_F(RoutePlannerTest, EntersABayAheadStraightFromTheLaneBesideIt) {
    // A bay 3 m to the right of the first street, its sensors 10.8 m apart along it.
    std::optional<DrivePlan> plan = RoutePlanner(&graph).toBay({5, 0, 0}, kEast, {80.4f, 0, -3}, {69.6f, 0, -3}, {});
    ASSERT_TRUE(plan);
    EXPECT_NEAR(plan->stop.x, 75.0f, 1e-3f);
    EXPECT_NEAR(plan->stop.z, -3.0f, 1e-3f);
    EXPECT_NEAR(plan->heading.x, 1.0f, 1e-3f);
    // The bus stands at x = 5 but its link starts at x = 0, hence 75 m and not 70.
    EXPECT_NEAR(plan->path.length(), 75.0f, 0.5f) << "straight there, with a short move across into the bay";
    EXPECT_NEAR(plan->stopAlong, plan->path.length(), 1e-3f);
    for (float s = 0.0f; s < plan->stopAlong - RoutePlanner::kLinedUp; s += 1.0f)
        EXPECT_LT(std::fabs(plan->path.pointAt(s).z), 3.0f) << "the bus leaves its lane only for the bay, at " << s;
    glm::vec3 linedUp = plan->path.pointAt(plan->stopAlong - RoutePlanner::kLinedUp + 0.5f);
    EXPECT_NEAR(linedUp.z, -3.0f, 0.05f) << "lined up with the bay before it";
}

TEST_F(RoutePlannerTest, GoesRoundTheRingForABayAlreadyBehind) {
    std::optional<DrivePlan> plan = RoutePlanner(&graph).toBay({90, 0, 0}, kEast, {80.4f, 0, -3}, {69.6f, 0, -3}, {});
    ASSERT_TRUE(plan);
    // The bus at x = 90 is on the link from 75 to 100 and the bay's middle is at 75, so the way is
    // about one lap of 400 m.
    EXPECT_GT(plan->path.length(), 350.0f);
    EXPECT_LT(plan->path.length(), 410.0f) << "from the start of the bus's link, once round";
}

TEST_F(RoutePlannerTest, StopsSoThatTheParkingCollidersAreBetweenTheSensors) {
    // A bus that carries the middle of its parking colliders 1 m ahead of its origin stops 1 m short.
    std::optional<DrivePlan> plan =
        RoutePlanner(&graph).toBay({5, 0, 0}, kEast, {80.4f, 0, -3}, {69.6f, 0, -3}, {0, 1, 1});
    ASSERT_TRUE(plan);
    // The sensors' middle at x = 75 less the 1 m ahead; the offset's height of 1 does not move the
    // stop.
    EXPECT_NEAR(plan->stop.x, 74.0f, 1e-3f);
}

TEST_F(RoutePlannerTest, FindsNoWayToABayAwayFromTheLanes) {
    EXPECT_FALSE(RoutePlanner(&graph).toBay({5, 0, 0}, kEast, {55.4f, 0, 50}, {44.6f, 0, 50}, {}));
    EXPECT_FALSE(RoutePlanner(&graph).toBay({5, 0, 0}, kEast, {50, 0, -3}, {50, 0, -3}, {})) << "no axis";
}

TEST_F(RoutePlannerTest, DrivesThroughAFinishOnTheLaneAndToOneBesideIt) {
    std::optional<DrivePlan> onLane = RoutePlanner(&graph).toPoint({5, 0, 0}, kEast, {100, 1.5f, 60.5f});
    ASSERT_TRUE(onLane);
    EXPECT_NEAR(onLane->stop.x, 100.0f, 1e-3f);
    EXPECT_NEAR(onLane->stop.z, 60.5f, 1e-3f);
    // 100 m of the first street and 60.5 m of the second; the finish lies between the nodes at z =
    // 50 and 75, so the path can end partway along a link.
    EXPECT_NEAR(onLane->path.length(), 160.5f, 0.5f);
    std::optional<DrivePlan> beside = RoutePlanner(&graph).toPoint({5, 0, 0}, kEast, {50, 0, -6});
    ASSERT_TRUE(beside);
    EXPECT_NEAR(beside->stop.z, -6.0f, 1e-3f);
}

TEST_F(RoutePlannerTest, WithoutAGraphTheWayIsStraight) {
    std::optional<DrivePlan> plan = RoutePlanner(nullptr).toPoint({0, 0, 0}, kEast, {30, 0, 40});
    ASSERT_TRUE(plan);
    // Sides of 30 m and 40 m give a straight line of 50 m, although the bus faces east.
    EXPECT_NEAR(plan->path.length(), 50.0f, 1e-3f);
}

}  // namespace
}  // namespace kerb::app
