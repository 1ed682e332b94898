#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb::game {

// A smooth path through a chain of markers: the path's root object and its active descendants, in
// hierarchy order, are its nodes (node 0 is the root itself). Segment s runs from node s to node s + 1.
// A path needs at least three nodes.
class Move_Path : public Behaviour<Move_Path> {
public:
    static constexpr const char* kType = "Move_Path";
    static void describe(Describe<Move_Path>& d);

    std::vector<Handle<GameObject>> nodes;  // filled when the path first runs

    void start() override;

    // On the Catmull-Rom curve through the nodes (the end nodes doubled) at ratio r of segment s.
    glm::vec3 SmoothPosition(int s, float r) const;
    glm::vec3 LinearPosition(int s, float r) const;
    // Between the rotations of the segment's two nodes.
    glm::quat Orientation(int s, float r) const;

private:
    glm::vec3 node(int index) const;
};

}  // namespace kerb::game
