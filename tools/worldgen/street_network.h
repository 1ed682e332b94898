#pragma once
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "worldgen/city_plan.h"

namespace kerb::worldgen {

// The streets of a city plan as junctions and straight two-way segments between them, with the lane
// geometry every builder shares. Positions on the ground are glm::vec2 (world x, world z).
//
// Across a street: a 14 m carriageway of two 3.5 m lanes each way (traffic keeps right), a 3 m
// pavement on either side. A driving lane starts and ends `kTurnIn` from a junction's centre; the turns
// through the junction join those ends.
class StreetNetwork {
public:
    static constexpr float kHalfRoad = 7.0f;
    static constexpr float kLaneWidth = 3.5f;
    static constexpr float kKerbLane = 5.25f;   // centre of the outer lane, from the street's centre line
    static constexpr float kInnerLane = 1.75f;  // centre of the inner lane
    static constexpr float kPavement = 3.0f;
    static constexpr float kKerbHeight = 0.15f;  // the pavements' top above the road
    static constexpr float kOnPavement = kKerbHeight + 0.02f;  // the feet of a figure on a pavement
    static constexpr float kTurnIn = 16.0f;
    static constexpr float kBayLength = 16.0f;
    static constexpr float kLaneNodeSpacing = 20.0f;

    struct Segment {
        int a, b;     // junctions; b lies east or north of a
        bool bridge;  // crosses the river
    };
    // A bay in the kerb lane: its middle and the way the bus faces in it.
    struct Bay {
        glm::vec2 centre;
        glm::vec2 dir;
    };
    // A straight stretch of one lane through several segments, one way.
    struct Run {
        glm::vec2 start, dir;
        float length;
    };
    struct LaneGraph {
        std::vector<glm::vec3> nodes;
        std::vector<int> links;
    };

    explicit StreetNetwork(const CityPlan& plan);

    const std::vector<glm::vec2>& junctions() const { return junctions_; }
    const std::vector<Segment>& segments() const { return segments_; }
    std::optional<int> junctionAt(glm::vec2 at) const;
    // The streets leaving a junction, as unit directions.
    std::vector<glm::vec2> arms(int junction) const;
    float length(const Segment& s) const;
    glm::vec2 direction(const Segment& s) const;

    // The right-hand side of a way along the ground.
    static glm::vec2 rightOf(glm::vec2 dir) { return {dir.y, -dir.x}; }
    // The yaw (degrees) that turns +Z to `dir`, one of the four ways along the axes.
    static float yawOf(glm::vec2 dir);

    // Throws std::invalid_argument when the stop is not on a street or its bay does not fit the
    // straight part of the lane.
    Bay bay(const StopPlan& stop) const;

    // The kerb lanes of every segment, both ways, with nodes at their ends, at most kLaneNodeSpacing
    // apart, and at both ends of every bay in `bays`; and every turn through every junction except the
    // turn back.
    LaneGraph laneGraph(const std::vector<Bay>& bays) const;

    // The longest straight stretches of the streets, each one way (two per street line).
    std::vector<Run> runs() const;

private:
    void add(glm::vec2 from, glm::vec2 to, bool bridge);
    int junction(glm::vec2 at);

    std::vector<glm::vec2> junctions_;
    std::vector<Segment> segments_;
};

}  // namespace kerb::worldgen
