#pragma once
#include <vector>

#include "worldgen/city_plan.h"
#include "worldgen/scene_kit.h"
#include "worldgen/street_network.h"

namespace kerb {
class RoadGraph;
}

namespace kerb::worldgen {

// Spinning coins along a level's way (the road graph's nodes in driving order), one every
// `kSpacing` metres of lane, kept clear of the spawn point and of the level's bays so that a coin never
// stands where the bus parks. Each is a trigger volume on the sensor layer with a CoinPickup, and a
// gold disc that turns with Rotate_coin; they sit under a "Coins" node of the level object.
struct CoinTrail {
    static constexpr float kSpacing = 36.0f;
    static constexpr float kClearOfBays = 16.0f;
    static constexpr float kClearOfStart = 30.0f;
    static constexpr int kMostCoins = 12;

    static int place(SceneKit& kit, GameObject& level, const LevelPlan& plan, const CityPlan& city,
                     const StreetNetwork& streets, const RoadGraph& graph, const std::vector<int>& path);
};

}  // namespace kerb::worldgen
