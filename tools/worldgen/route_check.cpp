/*
 * Checks the generated lanes in two ways: that they form one connected whole, and that a level's
 * stops can be driven in time. A level's drive starts from the lane node found for the spawn point
 * and carries the bus's current node and a growing LevelRoute from one bay to the next, then on to
 * the finish point if there is one. Trouble comes back as text in the route's problem field rather
 * than as an exception, and the first one found is kept.
 */
#include "worldgen/route_check.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include <glm/geometric.hpp>

#include "platform/nav/road_graph.h"

namespace kerb::worldgen {
namespace {

// The nearest node may still lie some way off, so one more than 0.1 m away counts as none: a bay's
// ends must themselves be nodes of the graph.
std::optional<int> exactNode(const RoadGraph& g, glm::vec2 at, glm::vec2 dir) {
    glm::vec3 p{at.x, 0.0f, at.y};
    auto n = g.nearestNode(p, {dir.x, 0.0f, dir.y});
    if (!n || glm::distance(g.nodes[size_t(*n)], p) > 0.1f) return std::nullopt;
    return n;
}

std::string seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(s));
    return text;
}

std::vector<bool> reach(const RoadGraph& g, bool forward) {
    std::vector<std::vector<int>> next(g.nodes.size());
    for (size_t i = 0; i + 1 < g.links.size(); i += 2) {
        int a = g.links[i], b = g.links[i + 1];
        if (forward) next[size_t(a)].push_back(b);
        else next[size_t(b)].push_back(a);
    }
    std::vector<bool> seen(g.nodes.size(), false);
    if (g.nodes.empty()) return seen;
    std::vector<int> todo{0};
    seen[0] = true;
    while (!todo.empty()) {
        int n = todo.back();
        todo.pop_back();
        for (int m : next[size_t(n)])
            if (!seen[size_t(m)]) {
                seen[size_t(m)] = true;
                todo.push_back(m);
            }
    }
    return seen;
}

}  // namespace

// Two searches from node 0 are enough, one along the links and one against them: if node 0 reaches
// every node and every node reaches node 0, any node gets to any other by way of node 0. The graph
// is checked first because reach() indexes by the links' values without a bounds check.
bool stronglyConnected(const RoadGraph& graph) {
    if (!graph.wellFormed()) return false;
    for (bool forward : {true, false})
        for (bool seen : reach(graph, forward))
            if (!seen) return false;
    return true;
}

std::vector<LevelRoute> planLevelRoutes(const CityPlan& plan, const StreetNetwork& streets, const RoadGraph& graph) {
    std::vector<LevelRoute> out;
    for (const LevelPlan& lp : plan.levels) {
        LevelRoute r;
        r.level = lp.number;
        r.timeLimit = lp.timeLimit;
        r.stops = int(lp.stops.size());
        std::optional<int> at = graph.nearestNode({plan.spawn.x, 0.0f, plan.spawn.y}, {0.0f, 0.0f, 1.0f});
        auto drive = [&](const StopPlan& stop, bool through) {
            if (!at) return;
            StreetNetwork::Bay bay = streets.bay(stop);
            auto rear = exactNode(graph, bay.centre - bay.dir * (StreetNetwork::kBayLength / 2), bay.dir);
            auto front = exactNode(graph, bay.centre + bay.dir * (StreetNetwork::kBayLength / 2), bay.dir);
            auto way = rear ? graph.findRoute(*at, *rear) : std::nullopt;
            if (!rear || !front || !way) {
                r.problem = "no way along the lanes to the bay of '" + stop.name + "'";
                // With no current node the level's later drives return at once, so this problem is
                // not overwritten.
                at.reset();
                return;
            }
            // Into the bay: to its middle for a finish point, through it to its front for a stop.
            r.length += way->length + (through ? StreetNetwork::kBayLength : StreetNetwork::kBayLength / 2);
            // The path already ends with the node this drive set out from, so the way's first node
            // is skipped.
            r.path.insert(r.path.end(), way->nodes.begin() + 1, way->nodes.end());
            r.path.push_back(*front);
            at = front;
        };
        if (!at) r.problem = "the spawn point is not on a lane";
        else r.path.push_back(*at);
        for (const std::string& name : lp.stops) drive(plan.stop(name), true);
        if (lp.finish) drive(plan.stop(*lp.finish), false);
        // For example, 800 m with 3 stops gives 800 / 8 + 12 * 3 = 136 s. That fits a limit of 180
        // s (144 s allowed) but not one of 160 s (128 s allowed).
        r.estimate = r.length / LevelRoute::kCarefulSpeed + LevelRoute::kSecondsPerStop * float(r.stops);
        if (r.problem.empty() && r.estimate > LevelRoute::kShareOfTime * r.timeLimit)
            r.problem = "a careful driver needs " + seconds(r.estimate) + ", more than " +
                        seconds(LevelRoute::kShareOfTime * r.timeLimit) + " (four fifths of the time limit)";
        out.push_back(r);
    }
    return out;
}

}  // namespace kerb::worldgen
