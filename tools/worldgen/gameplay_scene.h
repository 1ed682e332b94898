#pragma once
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "worldgen/city_plan.h"
#include "worldgen/scene_kit.h"
#include "worldgen/street_network.h"
#include "worldgen/route_check.h"
#include "worldgen/templates.h"

namespace kerb {
class Image;
class RoadGraph;
}

namespace kerb::worldgen {

// The gameplay scene (build index 1): the city, the lane graph, the traffic with its checkpoint path,
// the walkers, the copies of the templates the level controller and the spawner create from, the
// twelve levels, the interface, the cameras, the spawn point and the level controller.
class GameplayScene {
public:
    GameplayScene(SceneKit& kit, const CityPlan& plan, const StreetNetwork& streets, const TemplateSet& templates)
        : kit_(kit), plan_(plan), streets_(streets), templates_(templates) {}

    // The roots, in the order they are written.
    std::vector<GameObject*> build();

    const RoadGraph* roadGraph() const { return roadGraph_; }
    // Each level's way for a careful driver, as the generation checks it.
    const std::vector<LevelRoute>& routes() const { return routes_; }

    static constexpr float kCheckpointSpacing = 8.0f;
    // 2 below the road: the spawner starts a car 2 above its checkpoint, so it starts on the road.
    static constexpr float kCheckpointHeight = -2.0f;
    static constexpr float kPlacedPointSpacing = 20.0f;

private:
    // The level's traffic: two spawners on checkpoint paths along the level's way driven the other way,
    // in the two lanes across the street (TrafficPaths).
    void levelTraffic(GameObject& level, const std::vector<int>& path, const std::vector<Handle<GameObject>>& cars);
    // The cars placed in the scene, each on a route of its own through the city.
    void placedTraffic(GameObject& traffic, Image& radarIcon);
    void walkers(GameObject& root, Random& random);
    // A figure walking round and round the closed loop through `corners` (world x, z) at `speed`, its feet
    // at `height`.
    void loopWalker(GameObject& root, const std::string& name, const std::vector<glm::vec2>& corners, float speed,
                    Color clothes, float height = kWalkHeight);
    static constexpr float kWalkHeight = 0.06f;   // feet just above the lawns
    static constexpr float kMarkerSpacing = 4.0f;  // along a walk's legs
    static constexpr float kCornerCut = 1.0f;      // a walk turns this far before and after each corner

    SceneKit& kit_;
    const CityPlan& plan_;
    const StreetNetwork& streets_;
    const TemplateSet& templates_;
    const RoadGraph* roadGraph_ = nullptr;
    std::vector<LevelRoute> routes_;
};

}  // namespace kerb::worldgen
