#pragma once
#include <string>
#include <vector>

#include "worldgen/city_plan.h"
#include "worldgen/street_network.h"

namespace kerb {
class RoadGraph;
}

namespace kerb::worldgen {

// How long a careful driver on bus 0 needs for a level: the way from the spawn point through every bay
// in order (and on to the finish point) along the lanes at 8 m/s, plus 12 s at every stop for parking
// and boarding. A level fits when that leaves at least a fifth of its time limit.
struct LevelRoute {
    static constexpr float kCarefulSpeed = 8.0f;     // m/s
    static constexpr float kSecondsPerStop = 12.0f;
    static constexpr float kShareOfTime = 0.8f;

    int level = 0;
    int stops = 0;
    float length = 0.0f;  // metres
    float timeLimit = 0.0f;
    float estimate = 0.0f;  // seconds
    std::string problem;    // empty when the way exists and fits
    std::vector<int> path;  // the road graph's nodes along the way, in driving order

    bool fits() const { return problem.empty(); }
};

std::vector<LevelRoute> planLevelRoutes(const CityPlan& plan, const StreetNetwork& streets, const RoadGraph& graph);

// Whether every node can reach every other along the links.
bool stronglyConnected(const RoadGraph& graph);

}  // namespace kerb::worldgen
