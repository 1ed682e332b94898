/*
 * Turns a hierarchy of markers into a curve that movers can sample. start() collects the nodes,
 * segment() gathers four control points and two rotations for one stretch, and the Segment it
 * returns is evaluated without touching the nodes again. Until start() has filled the node list,
 * the bounds-checked lookups throw.
 */
#include "game/traffic/move_path.h"

#include <algorithm>
#include <string>

#include <glm/common.hpp>

#include "platform/core/game_object.h"

namespace kerb::game {
namespace {

int countNodes(const GameObject& root) {
    int n = 1;
    for (size_t i = 0; i < root.childCount(); ++i) n += countNodes(root.child(i));
    return n;
}

}  // namespace

void Move_Path::describe(Describe<Move_Path>& d) {
    d.contract([](const Move_Path& p, ContractReport& r) {
        int n = countNodes(p.gameObject());
        if (n < 3)
            r.violation("Move_Path needs its root and at least two markers under it (has " + std::to_string(n) +
                        " nodes)");
    });
}

void Move_Path::start() {
    nodes.clear();
    for (GameObject* o : gameObject().activeDescendants()) nodes.emplace_back(o);
}

glm::vec3 Move_Path::node(int index) const { return nodes.at(size_t(index))->transform().position(); }

Move_Path::Segment Move_Path::segment(int s) const {
    // With 5 nodes this is 3, the segment from node 3 to node 4.
    const int last = int(nodes.size()) - 2;
    const Transform& start = nodes.at(size_t(s))->transform();
    const Transform& end = nodes.at(size_t(s + 1))->transform();
    Segment g;
    g.p1 = start.position();
    g.p2 = end.position();
    g.from = start.rotation();
    g.to = end.rotation();
    // The first and the last segment double their end node.
    if (s == 0) {
        // Reading node 2 below is why even the first segment needs a path of three nodes.
        g.p0 = g.p1;
        g.p3 = node(2);
    } else if (s == last) {
        g.p0 = node(s - 1);
        g.p3 = g.p2;
    } else {
        g.p0 = node(s - 1);
        g.p3 = node(s + 2);
    }
    return g;
}

// At r = 0 this gives p1 and at r = 1 it gives p2, so neighbouring segments meet at their shared
// node. The ratio is not clamped here.
glm::vec3 Move_Path::Segment::smoothPosition(float r) const {
    const float t = r;
    // Kept in this grouping, in single precision, so paths trace the same points everywhere.
    return 0.5f * (t * t * t * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) +
                   ((2.0f * p1 + (p2 - p0) * t) + t * t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3)));
}

glm::quat Move_Path::Segment::orientation(float r) const { return Transform::lerpRotation(from, to, r); }

glm::vec3 Move_Path::LinearPosition(int s, float r) const {
    return glm::mix(node(s), node(s + 1), std::clamp(r, 0.0f, 1.0f));
}

}  // namespace kerb::game
