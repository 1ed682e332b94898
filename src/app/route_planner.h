#pragma once
#include <optional>

#include <glm/vec3.hpp>

#include "app/drive_path.h"

namespace kerb {
class RoadGraph;
}

namespace kerb::app {

// Where to drive and where to stop: the bus's origin comes to rest at `stop`, facing `heading`.
struct DrivePlan {
    DrivePath path;
    glm::vec3 stop{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
    float stopAlong = 0.0f;  // the distance along `path` of `stop`
};

// Plans ways along the lanes of a RoadGraph: from the lane the bus drives in, through the junctions the
// graph allows, to a stop bay (entered straight along its axis, from the lane beside it) or to a point
// (the finish). Without a graph the way is a straight line.
class RoutePlanner {
public:
    // How far behind the bay the bus leaves its lane, and where it is lined up with the bay.
    static constexpr float kLeaveLane = 30.0f;
    static constexpr float kLinedUp = 15.0f;

    explicit RoutePlanner(const RoadGraph* graph) : graph_(graph) {}

    // Into the bay whose two sensors have their centres at `sensorA` and `sensorB`, so that the middle
    // of the bus's parking colliders (at `parkingOffset` in the bus's own axes) stops between the two
    // sensors. Empty when no lane runs along the bay or no way leads there.
    std::optional<DrivePlan> toBay(glm::vec3 busPosition, glm::vec3 busHeading, glm::vec3 sensorA, glm::vec3 sensorB,
                                   glm::vec3 parkingOffset) const;
    // To `goal`, by the lane that passes nearest to it. Empty when no way leads there.
    std::optional<DrivePlan> toPoint(glm::vec3 busPosition, glm::vec3 busHeading, glm::vec3 goal) const;

private:
    struct OnLink {
        int link = -1;
        float t = 0.0f;         // 0 at its start node, 1 at its end node
        float distance = 0.0f;  // horizontal, from the point to the link
    };
    glm::vec3 nodeAt(int node) const;
    glm::vec3 linkStart(int link) const;
    glm::vec3 linkEnd(int link) const;
    OnLink measure(int link, glm::vec3 p) const;
    // The link a vehicle at `p` heading along `heading` drives on.
    std::optional<OnLink> currentLink(glm::vec3 p, glm::vec3 heading) const;
    // The route's points from the bus's link to the start of link `goal`; empty when there is none.
    std::optional<std::vector<glm::vec3>> wayTo(const OnLink& from, int goal) const;
    DrivePlan finish(std::vector<glm::vec3> points, glm::vec3 stop, glm::vec3 heading) const;

    const RoadGraph* graph_;
};

}  // namespace kerb::app
