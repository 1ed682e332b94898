#pragma once
#include <vector>

#include "worldgen/scene_kit.h"

namespace kerb::worldgen {

// The templates of content/templates: the garage's four buses "Bus0".."Bus3", four boarding passengers,
// the traffic cars (one of them "SchoolBus") and the pedestrians.
struct TemplateSet {
    std::vector<GameObject*> buses;       // by bus number
    std::vector<GameObject*> passengers;  // the figures; the gameplay scene gives them their boarding
    std::vector<GameObject*> trafficCars;
    std::vector<GameObject*> pedestrians;

    std::vector<GameObject*> all() const;
};

TemplateSet buildTemplates(SceneKit& kit);

// The body, windows, lamps and wheels of bus `bus` (0..3) under `parent`, whose origin stands on the
// ground under the middle of the bus, facing +Z. The bus templates wear it, and so do the garage's models.
void addBusLook(SceneKit& kit, GameObject& parent, int bus);

// The colours of the four buses.
Color busColour(int bus);

}  // namespace kerb::worldgen
