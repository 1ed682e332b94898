#pragma once
#include <vector>

#include "worldgen/city_plan.h"
#include "worldgen/scene_kit.h"
#include "worldgen/street_network.h"

namespace kerb::worldgen {

// The twelve level objects under one root "Levels", all inactive. A level holds its stop points in
// serving order (the first active, the others inactive), each with one bay: the object tagged
// "ParkingObj" whose first two children are the trigger sensors "Cube1" (the front half of the bay) and
// "Cube2" (the rear half), with its paint, its marker arrow and a passenger waiting at the shelter; the
// last bay's "Cube1" is tagged "final", unless the level ends at a finish point, which is then its last
// stop point. The level object carries the BusStop with those points and the alighting passengers it
// shows at every advance.
class LevelBuilder {
public:
    LevelBuilder(SceneKit& kit, const CityPlan& plan, const StreetNetwork& streets)
        : kit_(kit), plan_(plan), streets_(streets) {}

    GameObject& build();

    std::vector<GameObject*> levels;  // level n at index n - 1
    std::vector<GameObject*> bays;    // every bay object, for the radar marks and markers
    std::vector<GameObject*> finishes;  // every finish point, for the radar marks

private:
    GameObject& level(GameObject& root, const LevelPlan& plan);
    GameObject& bay(GameObject& point, const StreetNetwork::Bay& where, bool final);
    GameObject& finish(GameObject& point, const StreetNetwork::Bay& where);

    SceneKit& kit_;
    const CityPlan& plan_;
    const StreetNetwork& streets_;
};

}  // namespace kerb::worldgen
