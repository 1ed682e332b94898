#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "game/traffic/vehicle_cells.h"

namespace kerb::game {
namespace {

float ground(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// Seeded vehicles round the origin (so cells on both sides of zero, and places on cell edges) and
// questions about them: the cells answer what looking at every vehicle answers, for every reach up to
// the cell's side, whether the vehicles came in one go or were added one by one.
TEST(VehicleCells, AnswerAsLookingAtEveryVehicleDoesWithinACell) {
    const float cell = 13.0f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-60.0f, 60.0f), height(-3.0f, 3.0f);
    std::vector<glm::vec3> vehicles;
    for (int i = 0; i < 150; ++i) vehicles.push_back({across(random), height(random), across(random)});
    vehicles.push_back({0.0f, 0.0f, 0.0f});
    vehicles.push_back({-13.0f, 0.0f, 26.0f});  // on cell corners
    VehicleCells all(cell), grown(cell);
    all.assign(vehicles);
    grown.assign({});
    for (glm::vec3 v : vehicles) grown.add(v);

    std::vector<glm::vec3> places = {{0.0f, 0.0f, 0.0f}, {13.0f, 0.0f, -13.0f}, {-0.001f, 0.0f, 12.999f}};
    for (int i = 0; i < 400; ++i) places.push_back({across(random), height(random), across(random)});
    int hits = 0;
    for (glm::vec3 at : places)
        for (float reach : {1.0f, 6.0f, 12.0f, 13.0f}) {
            SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.z) + " within " + std::to_string(reach));
            auto near = [&](glm::vec3 v) { return ground(v, at) < reach; };
            const bool expected = std::any_of(vehicles.begin(), vehicles.end(), near);
            EXPECT_EQ(all.anyNear(at, near), expected);
            EXPECT_EQ(grown.anyNear(at, near), expected);
            hits += expected;
        }
    EXPECT_GT(hits, 400) << "the questions should meet vehicles often";
    EXPECT_FALSE(VehicleCells(cell).anyNear({}, [](glm::vec3) { return true; })) << "no vehicles";
}

}  // namespace
}  // namespace kerb::game
