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

private:
    // The level's traffic: a spawner on a checkpoint path along the straight stretches of the level's
    // way, in the inner lane beside the bus, with a break checkpoint where the way turns. Break
    // checkpoints never sit at an index that is a multiple of 4: the spawner only considers those, and a
    // break there would end its pass.
    void levelTraffic(GameObject& level, const std::vector<int>& path, const std::vector<Handle<GameObject>>& cars);
    void walkers(GameObject& root, Random& random);
    // A figure walking round and round the closed loop through `corners` (world x, z) at `speed`.
    void loopWalker(GameObject& root, const std::string& name, const std::vector<glm::vec2>& corners, float speed,
                    Color clothes);
    static constexpr float kWalkHeight = 0.06f;   // feet just above the pavement and the lawns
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
