/*
 * Measures distance along a level's planned route and sets coins at fixed intervals of it. The
 * path holds indices into the graph's nodes, so the graph must be filled and the route planned
 * first, as GameplayScene::build does.
 */
#include "worldgen/coin_trail.h"

#include <glm/geometric.hpp>

#include "game/level/coin_pickup.h"
#include "game/vehicle/rotate_coin.h"
#include "platform/core/engine.h"
#include "platform/nav/road_graph.h"
#include "platform/render/mesh_renderer.h"

namespace kerb::worldgen {

int CoinTrail::place(SceneKit& kit, GameObject& level, const LevelPlan& plan, const CityPlan& city,
                     const StreetNetwork& streets, const RoadGraph& graph, const std::vector<int>& path) {
    std::vector<glm::vec2> bays;
    for (const std::string& stop : plan.stops) bays.push_back(streets.bay(city.stop(stop)).centre);
    if (plan.finish) bays.push_back(streets.bay(city.stop(*plan.finish)).centre);
    auto clear = [&](glm::vec2 p) {
        for (glm::vec2 b : bays)
            if (glm::distance(p, b) < kClearOfBays) return false;
        return true;
    };

    GameObject& coins = kit.node(&level, "Coins");
    int placed = 0;
    // Both are distances along the whole route and carry over from leg to leg, so the spacing
    // doesn't restart at a node.
    float travelled = 0.0f, next = kClearOfStart;
    for (size_t i = 0; i + 1 < path.size() && placed < kMostCoins; ++i) {
        glm::vec3 a = graph.nodes[size_t(path[i])], b = graph.nodes[size_t(path[i + 1])];
        glm::vec2 from{a.x, a.z}, to{b.x, b.z};
        float length = glm::distance(from, to);
        // A zero-length leg would divide by zero below. With travelled 20 and length 50, coins
        // fall due at 30 and 66, fractions 0.2 and 0.92 of the leg.
        while (length > 0.0f && next <= travelled + length && placed < kMostCoins) {
            glm::vec2 at = from + (to - from) * ((next - travelled) / length);
            // Advances before the bay test; otherwise a rejected spot would be retried forever.
            next += kSpacing;
            if (!clear(at)) continue;
            ++placed;
            GameObject& coin = kit.volume(coins, "Coin" + std::to_string(placed), {at.x, 1.6f, at.y}, {2.4f, 3.0f, 2.4f},
                                          kit.layers().sensor, true);
            coin.addComponent<game::CoinPickup>();
            GameObject& spin = kit.node(&coin, "Spin");
            spin.addComponent<game::Rotate_coin>().smooth = 4.0f;
            GameObject& disc = kit.shape(spin, "Disc", "cylinder", {0, 0, 0}, {0.9f, 0.12f, 0.9f}, {1.0f, 0.8f, 0.15f, 1});
            // Tilts only the disc, leaving the Spin node's own rotation to Rotate_coin.
            disc.transform().setLocalRotation(Transform::fromEuler({90.0f, 0.0f, 0.0f}));
            disc.getComponent<MeshRenderer>()->emission = {0.45f, 0.3f, 0.0f, 1.0f};
        }
        travelled += length;
    }
    return placed;
}

}  // namespace kerb::worldgen
