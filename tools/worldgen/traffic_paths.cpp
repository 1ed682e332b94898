#include "worldgen/traffic_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/nav/road_graph.h"
#include "worldgen/street_network.h"

namespace kerb::worldgen {
namespace {

using SN = StreetNetwork;

// Lane-graph nodes looked ahead when a path is lengthened: through three or four junctions.
constexpr int kLookAhead = 16;

glm::vec2 flat(glm::vec3 p) { return {p.x, p.z}; }

bool alongAnAxis(glm::vec2 d) { return std::fabs(d.x) < 1e-3f || std::fabs(d.y) < 1e-3f; }

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

}  // namespace

TrafficPaths::TrafficPaths(const RoadGraph& graph, std::vector<glm::vec2> junctions, float spacing, float height)
    : graph_(graph), junctions_(std::move(junctions)), spacing_(spacing), height_(height),
      next_(graph.nodes.size()), previous_(graph.nodes.size()) {
    for (size_t i = 0; i + 1 < graph.links.size(); i += 2) {
        next_[size_t(graph.links[i])].push_back(graph.links[i + 1]);
        previous_[size_t(graph.links[i + 1])].push_back(graph.links[i]);
    }
}

float TrafficPaths::distanceToWay(glm::vec3 p, const std::vector<int>& way) const {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < way.size(); ++i)
        best = std::min(best, distanceToSegment(flat(p), flat(graph_.nodes[size_t(way[i])]), flat(graph_.nodes[size_t(way[i + 1])])));
    return best;
}

bool TrafficPaths::laneEnd(int node) const {
    const float toEnd = std::hypot(SN::kTurnIn, SN::kKerbLane);
    for (glm::vec2 j : junctions_)
        if (std::fabs(glm::distance(flat(graph_.nodes[size_t(node)]), j) - toEnd) < 0.5f) return true;
    return false;
}

std::vector<int> TrafficPaths::lengthened(std::vector<int> nodes, const std::vector<int>& way) const {
    // Of the lanes that go on from `from`, the one whose next few stretches keep farthest from the bus's
    // way; into the bus's own lanes only where nothing else goes on, since there the traffic would drive
    // ahead of it.
    auto clearance = [&](int n) {
        const bool busLane = std::find(way.begin(), way.end(), n) != way.end();
        return distanceToWay(graph_.nodes[size_t(n)], way) - (busLane ? 1e4f : 0.0f);
    };
    auto lookAhead = [&](auto& self, int from, const std::vector<std::vector<int>>& links, int depth) -> float {
        float best = -std::numeric_limits<float>::max();
        for (int n : links[size_t(from)])
            best = std::max(best, depth == 0 ? clearance(n) : std::min(clearance(n), self(self, n, links, depth - 1)));
        return best;
    };
    auto awayFromTheWay = [&](int from, const std::vector<std::vector<int>>& links) {
        int best = -1;
        float farthest = -std::numeric_limits<float>::max();
        for (int n : links[size_t(from)]) {
            float d = std::min(clearance(n), lookAhead(lookAhead, n, links, kLookAhead));
            if (d > farthest) {
                farthest = d;
                best = n;
            }
        }
        if (best < 0) throw std::runtime_error("the lane graph has a dead end");
        return best;
    };
    const float before = float(kFirstCandidate) * spacing_ + kSpawnReach;
    for (float length = 0.0f; length < before;) {
        int p = awayFromTheWay(nodes.front(), previous_);
        length += glm::distance(graph_.nodes[size_t(p)], graph_.nodes[size_t(nodes.front())]);
        nodes.insert(nodes.begin(), p);
    }
    // A car on one of the last checkpoints gets no route: those must lie beyond the spawner's reach
    // wherever the bus is on its way.
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::vector<Checkpoint> cps = checkpoints(nodes, Lane::Kerb);
        bool clear = cps.size() > size_t(kRouteLength);
        for (size_t i = cps.size() - std::min(cps.size(), size_t(kRouteLength)); clear && i < cps.size(); ++i)
            clear = distanceToWay(cps[i].at, way) > kReleaseReach + spacing_;
        if (clear) return nodes;
        nodes.push_back(awayFromTheWay(nodes.back(), next_));
    }
    throw std::runtime_error("no traffic path leads far enough from the bus's way");
}

std::vector<TrafficPaths::Checkpoint> TrafficPaths::checkpoints(const std::vector<int>& nodes, Lane lane) const {
    // The inner lane lies to the left of the kerb lane the graph's nodes are on. Along a lane each node
    // moves across it; a node at a lane's end moves across the lane it ends, so that the turns through a
    // junction join the inner lanes' ends.
    const float shift = lane == Lane::Inner ? SN::kKerbLane - SN::kInnerLane : 0.0f;
    std::vector<glm::vec2> line;
    for (size_t i = 0; i < nodes.size(); ++i) {
        glm::vec2 p = flat(graph_.nodes[size_t(nodes[i])]);
        glm::vec2 in = i > 0 ? p - flat(graph_.nodes[size_t(nodes[i - 1])]) : glm::vec2(0.0f);
        glm::vec2 out = i + 1 < nodes.size() ? flat(graph_.nodes[size_t(nodes[i + 1])]) - p : glm::vec2(0.0f);
        glm::vec2 along = glm::length(in) > 0.0f && alongAnAxis(in) ? in : glm::length(out) > 0.0f ? out : in;
        if (glm::length(along) == 0.0f) continue;
        line.push_back(p - SN::rightOf(glm::normalize(along)) * shift);
    }
    std::vector<Checkpoint> out;
    float carried = 0.0f;  // how far along the line the next checkpoint lies past the current point
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        glm::vec2 a = line[i], d = line[i + 1] - a;
        float len = glm::length(d);
        if (len < 1e-3f) continue;
        glm::vec2 dir = d / len;
        float yaw = glm::degrees(std::atan2(dir.x, dir.y));
        if (yaw < 0.0f) yaw += 360.0f;
        for (; carried < len; carried += spacing_) {
            glm::vec2 p = a + dir * carried;
            out.push_back({{p.x, height_, p.y}, yaw});
        }
        carried -= len;
    }
    return out;
}

std::vector<TrafficPaths::Checkpoint> TrafficPaths::oncoming(const std::vector<int>& way, Lane lane) const {
    // The lane ends the bus passes, seen from the other side of the street, in the order a car driving
    // the way back meets them; the lane graph joins them up.
    std::vector<int> ends;
    for (size_t i = 0; i < way.size(); ++i) {
        if (!laneEnd(way[i])) continue;
        glm::vec3 p = graph_.nodes[size_t(way[i])];
        glm::vec3 d = i + 1 < way.size() ? graph_.nodes[size_t(way[i + 1])] - p : p - graph_.nodes[size_t(way[i - 1])];
        if (i > 0 && !alongAnAxis(flat(d))) d = p - graph_.nodes[size_t(way[i - 1])];
        glm::vec2 dir = glm::normalize(flat(d));
        glm::vec2 across = flat(p) - SN::rightOf(dir) * (2.0f * SN::kKerbLane);
        std::optional<int> other = graph_.nearestNode({across.x, p.y, across.y}, {-dir.x, 0.0f, -dir.y});
        if (!other || glm::distance(flat(graph_.nodes[size_t(*other)]), across) > 1.0f) continue;
        if (ends.empty() || ends.back() != *other) ends.push_back(*other);
    }
    std::reverse(ends.begin(), ends.end());
    if (ends.empty()) throw std::runtime_error("the bus's way passes no junction");
    std::vector<int> nodes{ends.front()};
    for (size_t i = 1; i < ends.size(); ++i) {
        std::optional<RoadGraph::Route> r = graph_.findRoute(nodes.back(), ends[i]);
        if (!r) continue;
        nodes.insert(nodes.end(), r->nodes.begin() + 1, r->nodes.end());
    }
    return checkpoints(lengthened(nodes, way), lane);
}

}  // namespace kerb::worldgen
