#pragma once
#include <vector>

#include "platform/core/random.h"
#include "worldgen/city_plan.h"
#include "worldgen/scene_kit.h"
#include "worldgen/street_network.h"

namespace kerb::worldgen {

// The static city under one root "City": the ground with the river trench, streets and pavements with
// their walkable surface, blocks by district, the river with its railings, bridges and water volume,
// the tunnel, the railway with its level crossing, the airport, and a shelter at every stop.
class CityBuilder {
public:
    CityBuilder(SceneKit& kit, const CityPlan& plan, const StreetNetwork& streets, Random& random)
        : kit_(kit), plan_(plan), streets_(streets), random_(random) {}

    GameObject& build();

    // Half the sides of the square walks round a park's centre, kept clear of trees.
    static constexpr float kParkWalks[] = {12.0f, 24.0f};

    // Objects the gameplay scene wires to other parts.
    GameObject* barrierGate = nullptr;     // carries the level crossing's Animator
    GameObject* crossingVolume = nullptr;  // the level crossing's trigger volume
    std::vector<GameObject*> tunnelVolumes;  // one trigger volume at each tunnel mouth

private:
    void ground(GameObject& city);
    void streets(GameObject& city);
    // One pavement slab, its top a kerb above the road, tagged "Kerb".
    void pavement(GameObject& parent, std::string name, glm::vec2 centre, glm::vec2 size);
    void river(GameObject& city);
    void blocks(GameObject& city);
    void block(GameObject& parent, District d, glm::vec2 lo, glm::vec2 hi, int index);
    void homes(GameObject& b, glm::vec2 lo);
    void towers(GameObject& b, glm::vec2 lo, float minHeight, float maxHeight, bool glassy);
    void shops(GameObject& b, glm::vec2 lo);
    void industry(GameObject& b, glm::vec2 lo);
    void depot(GameObject& b, glm::vec2 lo);
    void park(GameObject& b, glm::vec2 lo);
    void school(GameObject& b, glm::vec2 lo);
    void plaza(GameObject& b, glm::vec2 lo);
    void tree(GameObject& parent, glm::vec2 at, float height);
    void shelters(GameObject& city);
    void tunnel(GameObject& city);
    void railway(GameObject& city);
    void airport(GameObject& city);
    void boundary(GameObject& city);

    Color pick(const std::vector<Color>& palette);
    // The building's walls in one of the window materials `walls`, in one of a few shades.
    GameObject& windowed(GameObject& building, const std::vector<const char*>& walls);
    // A box standing on the ground: `lo`..`hi` its footprint (x, z), `height` tall.
    GameObject& building(GameObject& parent, std::string name, glm::vec2 lo, glm::vec2 hi, float height, Color colour);

    SceneKit& kit_;
    const CityPlan& plan_;
    const StreetNetwork& streets_;
    Random& random_;
};

}  // namespace kerb::worldgen
