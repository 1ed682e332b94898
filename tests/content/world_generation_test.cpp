/*
 * Runs the world generator and the parts it is made of, and holds the results to the committed
 * content and to the rules for levels, lanes and bays. Two tests generate the whole world into a
 * temporary folder; the others work on a StreetNetwork made from the standard plan. For route
 * checks the order is fixed: bays are placed first, the lane graph is built from them, and its
 * nodes and links are copied into a RoadGraph that finds the routes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/nav/road_graph.h"
#include "platform/store/temp_folder.h"
#include "support/engine_fixture.h"
#include "worldgen/city_plan.h"
#include "worldgen/route_check.h"
#include "worldgen/street_network.h"
#include "worldgen/world_generator.h"

namespace kerb::test {
namespace {

using worldgen::CityPlan;
using worldgen::StreetNetwork;

const std::filesystem::path kContent = std::filesystem::path(KERB_SOURCE_DIR) / "content";

// Binary mode keeps every byte as it is, which the comparison of the nav tiles needs. A file that
// cannot be opened reads as an empty string.
std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WorldGeneration, WritesExactlyTheCommittedContent) {
    TempFolder out;
    worldgen::Generated g = worldgen::generateWorld(kContent, out.path());
    ASSERT_TRUE(g.ok()) << ::testing::PrintToString(g.problems);
    ASSERT_FALSE(g.files.empty());
    EXPECT_TRUE(g.notes.empty()) << "every material the scenes name ships in content/materials: "
                                 << ::testing::PrintToString(g.notes);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
    for (const std::filesystem::path& f : g.files)
        EXPECT_TRUE(slurp(out.path() / f) == slurp(kContent / f))
            << "content/" << f.string()
            << " differs from what tools/worldgen makes: edit the city plan, not the file, and run "
               "`cmake --build <build> --target regenerate_content`";
    // The loop above checks only files the generator reports, so one it stopped writing would go
    // unnoticed without this list.
    for (const char* expected : {"scenes/menu.json", "scenes/gameplay.json", "templates/Bus0.json", "templates/Bus3.json",
                                 "templates/Passenger3.json", "templates/SchoolBus.json", "templates/Pedestrian0.json",
                                 "nav/gameplay.navtiles"})
        EXPECT_NE(std::find(g.files.begin(), g.files.end(), std::filesystem::path(expected)), g.files.end()) << expected;
}

TEST(WorldGeneration, EveryLevelLeavesAFifthOfItsTimeToACarefulDriver) {
    TempFolder out;
    worldgen::Generated g = worldgen::generateWorld(kContent, out.path());
    ASSERT_EQ(g.routes.size(), 12u);
    for (const worldgen::LevelRoute& r : g.routes) {
        EXPECT_TRUE(r.fits()) << "level " << r.level << ": " << r.problem;
        EXPECT_GE(r.stops, 3) << "level " << r.level;
        // The careful driver averages 8 m/s and spends 12 s at each stop. A route of 800 m with 3
        // stops takes 100 + 36 = 136 s, so it needs a limit of at least 170 s.
        EXPECT_LE(r.length / 8.0f + 12.0f * float(r.stops), 0.8f * r.timeLimit) << "level " << r.level;
    }
}

TEST(WorldGeneration, ALevelTooShortForItsRouteFailsTheCheck) {
    CityPlan plan = CityPlan::standard();
    plan.levels.resize(1);
    plan.levels[0].timeLimit = 40.0f;  // three stops alone take 36 s, more than 4/5 of 40
    StreetNetwork streets(plan);
    std::vector<StreetNetwork::Bay> bays;
    for (const auto& s : plan.stops) bays.push_back(streets.bay(s));
    // The engine is here only to own the object that carries the graph, so it must outlive every
    // use of the reference.
    Engine engine;
    RoadGraph& graph = engine.createObject("Roads").addComponent<RoadGraph>();
    StreetNetwork::LaneGraph lanes = streets.laneGraph(bays);
    graph.nodes = lanes.nodes;
    graph.links = lanes.links;
    std::vector<worldgen::LevelRoute> routes = worldgen::planLevelRoutes(plan, streets, graph);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_FALSE(routes[0].fits());
    EXPECT_NE(routes[0].problem.find("four fifths"), std::string::npos) << routes[0].problem;
}

// What the autopilot relies on: every bay lies straight in the kerb lane on the right of its street, its
// two ends are nodes of the lane graph joined by one link, and every lane reaches every other.
TEST(WorldGeneration, TheLaneGraphLeadsThroughEveryBay) {
    CityPlan plan = CityPlan::standard();
    StreetNetwork streets(plan);
    std::vector<StreetNetwork::Bay> bays;
    for (const auto& s : plan.stops) bays.push_back(streets.bay(s));
    Engine engine;
    RoadGraph& graph = engine.createObject("Roads").addComponent<RoadGraph>();
    StreetNetwork::LaneGraph lanes = streets.laneGraph(bays);
    graph.nodes = lanes.nodes;
    graph.links = lanes.links;
    EXPECT_TRUE(worldgen::stronglyConnected(graph));
    // Bays were added in the order of the plan's stops, so one index serves both lists.
    for (size_t i = 0; i < bays.size(); ++i) {
        const auto& stop = plan.stops[i];
        const StreetNetwork::Bay& b = bays[i];
        glm::vec2 dir = glm::normalize(stop.to - stop.from);
        glm::vec2 off = b.centre - stop.from;
        // The dot product with the right-hand unit vector is the bay's sideways distance from the
        // street's line; a bay on the left would come out negative.
        EXPECT_FLOAT_EQ(glm::dot(off, StreetNetwork::rightOf(dir)), StreetNetwork::kKerbLane) << stop.name;
        // Steps half a bay back (-1) or forward (+1) from the centre, with the plan's y as the
        // world's z. Passing the heading keeps the search to lanes that run the bay's way.
        auto end = [&](float sign) {
            glm::vec2 p = b.centre + b.dir * (sign * StreetNetwork::kBayLength / 2);
            return graph.nearestNode({p.x, 0.0f, p.y}, {b.dir.x, 0.0f, b.dir.y});
        };
        auto rear = end(-1.0f), front = end(1.0f);
        ASSERT_TRUE(rear && front) << stop.name;
        // The 8 is half the bay length written out, so a change to kBayLength has to be matched
        // here.
        EXPECT_LT(glm::distance(graph.nodes[size_t(*rear)], glm::vec3(b.centre.x, 0, b.centre.y) -
                                                                  glm::vec3(b.dir.x, 0, b.dir.y) * 8.0f),
                  0.01f)
            << stop.name;
        auto way = graph.findRoute(*rear, *front);
        ASSERT_TRUE(way) << stop.name;
        EXPECT_EQ(way->nodes.size(), 2u) << stop.name << ": the bay is one straight link";
        EXPECT_FLOAT_EQ(way->length, StreetNetwork::kBayLength) << stop.name;
    }
}

TEST(WorldGeneration, RejectsAStopOffTheStreets) {
    CityPlan plan = CityPlan::standard();
    StreetNetwork streets(plan);
    // The last two calls differ only in the final number, 20 against 40, so the position along the
    // street alone decides between them.
    EXPECT_THROW(streets.bay({"Nowhere", {0, 0}, {160, 0}, 40}), std::invalid_argument);  // not neighbours
    EXPECT_THROW(streets.bay({"Too near", {0, 0}, {80, 0}, 20}), std::invalid_argument);  // into the junction
    EXPECT_NO_THROW(streets.bay({"Fine", {0, 0}, {80, 0}, 40}));
}

}  // namespace
}  // namespace kerb::test
