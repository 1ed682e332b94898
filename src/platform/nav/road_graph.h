#pragma once
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb {

// The drivable lanes of a city as a directed graph, for planning a vehicle's way along the streets (the
// autopilot drives to a stop bay by it). `nodes` are points on lane centre lines in world space;
// `links` holds pairs (from, to) of node indices, each a stretch of lane that may be driven from the
// first point to the second: along a lane, and through junctions on the turns that are allowed. A
// vehicle following a route keeps the lane centre within `laneWidth` / 2 on either side.
class RoadGraph : public Behaviour<RoadGraph> {
public:
    static constexpr const char* kType = "RoadGraph";
    static void describe(Describe<RoadGraph>& d);

    std::vector<glm::vec3> nodes;
    std::vector<int> links;  // from, to, from, to, ...
    float laneWidth = 3.5f;

    struct Route {
        std::vector<int> nodes;  // from the start node to the goal node, both included
        float length = 0.0f;     // metres along the links
    };

    size_t linkCount() const { return links.size() / 2; }
    // Whether every link names two different existing nodes.
    bool wellFormed() const;

    // The node nearest to `point`. With a `heading` (a horizontal direction), only nodes that have a link
    // leaving within 90 degrees of it count, so a vehicle finds a node of the lane it drives in rather
    // than one of the opposite lane. Empty when no node qualifies.
    std::optional<int> nearestNode(glm::vec3 point, glm::vec3 heading = glm::vec3(0.0f)) const;

    // The shortest way from node `from` to node `to` along the links; empty when there is none or
    // either index is not a node.
    std::optional<Route> findRoute(int from, int to) const;

private:
    bool isNode(int index) const { return index >= 0 && size_t(index) < nodes.size(); }
};

}  // namespace kerb
