#pragma once
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace kerb {

// Whether a path reaches its destination: Partial paths end at the reachable point nearest to it;
// Invalid means there was no walkable surface near the start or the destination.
enum class NavPathStatus { None, Complete, Partial, Invalid };

// A path on the walkable surface as the corners an agent turns at, from the start to the end.
struct NavPath {
    NavPathStatus status = NavPathStatus::None;
    std::vector<glm::vec3> corners;

    float length() const {
        float total = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
        return total;
    }
};

}  // namespace kerb
