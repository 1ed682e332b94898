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

    // What segment s's curve and turn are made of, read from its nodes once for all that a mover asks of
    // the segment in a frame.
    struct Segment {
        glm::vec3 p0, p1, p2, p3;  // the curve runs from p1 to p2; p0 and p3 shape it
        glm::quat from, to;        // the rotations of p1's and p2's nodes
        glm::vec3 smoothPosition(float r) const;
        glm::quat orientation(float r) const;
    };
    Segment segment(int s) const;

    // On the Catmull-Rom curve through the nodes (the end nodes doubled) at ratio r of segment s.
    glm::vec3 SmoothPosition(int s, float r) const { return segment(s).smoothPosition(r); }
    glm::vec3 LinearPosition(int s, float r) const;
    // Between the rotations of the segment's two nodes.
    glm::quat Orientation(int s, float r) const { return segment(s).orientation(r); }

private:
    glm::vec3 node(int index) const;
};

}  // namespace kerb::game
