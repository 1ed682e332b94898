#include <gtest/gtest.h>

#include "platform/content/component_prototypes.h"
#include "platform/core/type_registry.h"
#include "platform/nav/road_graph.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

// A block of one-way lanes: 0 -> 1 -> 2 -> 3 -> 0 round a 10 m square, and a short cut 0 -> 2 that is
// longer than going round by one side only in the other direction.
class RoadGraphTest : public EngineTest {
protected:
    RoadGraph& graph() {
        RoadGraph& g = engine.createObject("Roads").addComponent<RoadGraph>();
        g.nodes = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
        g.links = {0, 1, 1, 2, 2, 3, 3, 0};
        return g;
    }
};

TEST_F(RoadGraphTest, FindsTheShortestWayAlongTheLinks) {
    RoadGraph& g = graph();
    auto route = g.findRoute(1, 0);  // only round the block: 1 -> 2 -> 3 -> 0
    ASSERT_TRUE(route);
    EXPECT_EQ(route->nodes, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FLOAT_EQ(route->length, 30.0f);

    g.links.insert(g.links.end(), {1, 3});  // a diagonal across
    route = g.findRoute(1, 0);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->nodes, (std::vector<int>{1, 3, 0}));
    EXPECT_NEAR(route->length, 10.0f * std::sqrt(2.0f) + 10.0f, 1e-4f);
}

TEST_F(RoadGraphTest, HasNoRouteWhereNoLinkLeads) {
    RoadGraph& g = graph();
    g.links = {0, 1, 1, 2};
    EXPECT_FALSE(g.findRoute(2, 0));
    EXPECT_FALSE(g.findRoute(0, 7));
    ASSERT_TRUE(g.findRoute(0, 0));
    EXPECT_EQ(g.findRoute(0, 0)->nodes, std::vector<int>{0});
}

TEST_F(RoadGraphTest, NearestNodeKeepsToTheLaneOfTheHeading) {
    RoadGraph& g = graph();
    // Next to node 1, but heading -z: node 1's only link leads to +x, node 0's to +z, node 3's to -x.
    glm::vec3 at{1, 0, 9};
    EXPECT_EQ(g.nearestNode(at), 1);
    EXPECT_EQ(g.nearestNode(at, {0, 0, 1}), 0);   // 0 -> 1 runs +z
    EXPECT_EQ(g.nearestNode(at, {1, 0, 0}), 1);   // 1 -> 2 runs +x
    EXPECT_EQ(g.nearestNode(at, {0, 0, -1}), 2);  // 2 -> 3 runs -z
    g.links.clear();
    EXPECT_FALSE(g.nearestNode(at, {1, 0, 0}));
}

TEST_F(RoadGraphTest, ContractNamesBrokenLinks) {
    struct Case {
        std::vector<int> links;
        float laneWidth;
        size_t violations;
    };
    const Case cases[] = {
        {{0, 1, 1, 2}, 3.5f, 0},
        {{0, 1, 1}, 3.5f, 1},  // not pairs
        {{0, 9}, 3.5f, 1},
        {{2, 2}, 3.5f, 1},
        {{0, 1}, 0.0f, 1},
    };
    for (const Case& c : cases) {
        RoadGraph& g = graph();
        g.links = c.links;
        g.laneWidth = c.laneWidth;
        ContractReport report;
        for (const ContractCheck& rule : RoadGraph::staticType().contract) rule(g, report);
        EXPECT_EQ(report.violations().size(), c.violations) << ::testing::PrintToString(c.links);
    }
}

}  // namespace
}  // namespace kerb::test
