#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace kerb {
class RoadGraph;
}

namespace kerb::worldgen {

// The checkpoint paths of a level's traffic, laid through the lane graph along the bus's way and driven
// the other way, on the other side of the street, so that the bus meets cars coming: through the turns
// the bus takes they keep apart from it, each lane on a turn of its own beside the bus's. A path
// reaches far enough before and beyond the bus's way that every checkpoint the spawner can fill while
// the bus is near starts a full route: the spawner gives a car on checkpoint a the checkpoints a to
// a + kRouteLength - 1, and candidates run every kCandidateStep from kFirstCandidate. Paths have no break
// checkpoints; they turn with the lanes through the junctions.
class TrafficPaths {
public:
    static constexpr int kFirstCandidate = 12;
    static constexpr int kCandidateStep = 4;
    static constexpr int kRouteLength = 31;
    // The spawner fills checkpoints nearer the bus than this and frees them once the bus is farther.
    static constexpr float kSpawnReach = 60.0f;
    static constexpr float kReleaseReach = 70.0f;

    struct Checkpoint {
        glm::vec3 at;
        float yaw;  // degrees: the way the path goes there
    };

    // `junctions` are the junction centres (x, z); `spacing` the distance between checkpoints along the
    // lane; `height` the checkpoints' height (the spawner starts a car 2 above its checkpoint).
    TrafficPaths(const RoadGraph& graph, std::vector<glm::vec2> junctions, float spacing, float height);

    enum class Lane { Kerb, Inner };

    // `way` is the bus's way as lane-graph nodes in driving order; the path runs in `lane` of the other
    // side. Throws std::runtime_error when no path long enough leads away from the way.
    std::vector<Checkpoint> oncoming(const std::vector<int>& way, Lane lane) const;
    // Checkpoints every `spacing` along lane-graph nodes, in the inner lane beside their kerb lane.
    std::vector<Checkpoint> innerLane(const std::vector<int>& nodes) const { return checkpoints(nodes, Lane::Inner); }

private:
    // The nodes lengthened before their start and after their end through the lane graph, each step
    // taken away from the bus's way, until every route-less checkpoint lies out of the spawner's reach.
    std::vector<int> lengthened(std::vector<int> nodes, const std::vector<int>& way) const;
    // Checkpoints every `spacing_` along the nodes, which lie in the kerb lane, in `lane`.
    std::vector<Checkpoint> checkpoints(const std::vector<int>& nodes, Lane lane) const;
    float distanceToWay(glm::vec3 p, const std::vector<int>& way) const;
    bool laneEnd(int node) const;

    const RoadGraph& graph_;
    std::vector<glm::vec2> junctions_;
    float spacing_, height_;
    std::vector<std::vector<int>> next_, previous_;
};

}  // namespace kerb::worldgen
