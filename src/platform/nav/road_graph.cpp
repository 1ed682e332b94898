/*
 * Answers two questions on a directed road network: the node nearest a point and the shortest
 * route between two nodes. Links are a flat list of from, to index pairs, so a two-way road needs
 * two pairs. Both searches skip pairs that name missing nodes, and so also run on data the
 * contract reports.
 */
#include "platform/nav/road_graph.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <string>

#include <glm/geometric.hpp>

namespace kerb {

void RoadGraph::describe(Describe<RoadGraph>& d) {
    d.field("nodes", &RoadGraph::nodes).field("links", &RoadGraph::links).field("laneWidth", &RoadGraph::laneWidth);
    d.contract([](const RoadGraph& g, ContractReport& r) {
        if (g.links.size() % 2 != 0)
            r.violation("RoadGraph links holds " + std::to_string(g.links.size()) + " numbers, not pairs from, to");
        if (!g.wellFormed()) r.violation("RoadGraph links name nodes that do not exist, or link a node to itself");
        // Written as a negated comparison so that NaN is reported too.
        if (!(g.laneWidth > 0.0f)) r.violation("RoadGraph laneWidth must be above 0");
    });
}

bool RoadGraph::wellFormed() const {
    for (size_t i = 0; i + 1 < links.size(); i += 2)
        if (!isNode(links[i]) || !isNode(links[i + 1]) || links[i] == links[i + 1]) return false;
    return true;
}

std::optional<int> RoadGraph::nearestNode(glm::vec3 point, glm::vec3 heading) const {
    heading.y = 0.0f;
    // Without a horizontal heading each node qualifies. Otherwise a node needs an outgoing link
    // less than 90 degrees off the heading: heading (1, 0, 0) and a link along (-5, 0, 2) give -5,
    // which fails.
    std::vector<bool> eligible(nodes.size(), glm::dot(heading, heading) == 0.0f);
    if (!eligible.empty() && !eligible.front()) {
        for (size_t i = 0; i + 1 < links.size(); i += 2) {
            if (!isNode(links[i]) || !isNode(links[i + 1])) continue;
            glm::vec3 along = nodes[size_t(links[i + 1])] - nodes[size_t(links[i])];
            along.y = 0.0f;
            if (glm::dot(along, heading) > 0.0f) eligible[size_t(links[i])] = true;
        }
    }
    std::optional<int> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < nodes.size(); ++i) {
        float d = glm::distance(nodes[i], point);
        // Strictly less, so the lower index wins a tie.
        if (eligible[i] && d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

std::optional<RoadGraph::Route> RoadGraph::findRoute(int from, int to) const {
    if (!isNode(from) || !isNode(to)) return std::nullopt;
    std::vector<std::vector<int>> out(nodes.size());
    for (size_t i = 0; i + 1 < links.size(); i += 2)
        if (isNode(links[i]) && isNode(links[i + 1])) out[size_t(links[i])].push_back(links[i + 1]);

    // A* with the straight-line distance to the goal, which never overestimates a way along links.
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> cost(nodes.size(), inf);
    std::vector<int> previous(nodes.size(), -1);
    using Entry = std::pair<float, int>;  // estimated total, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    auto estimate = [&](int n) { return glm::distance(nodes[size_t(n)], nodes[size_t(to)]); };
    cost[size_t(from)] = 0.0f;
    open.push({estimate(from), from});
    while (!open.empty()) {
        auto [guess, n] = open.top();
        open.pop();
        // The goal's cost is final once it is popped, not when it is first reached.
        if (n == to) break;
        if (guess > cost[size_t(n)] + estimate(n)) continue;  // a stale entry
        for (int next : out[size_t(n)]) {
            float c = cost[size_t(n)] + glm::distance(nodes[size_t(n)], nodes[size_t(next)]);
            // The queue can't lower an entry, so a better way pushes the node again: reached at
            // cost 9 and then 7, it is in there twice, and the older guess is skipped when popped.
            if (c < cost[size_t(next)]) {
                cost[size_t(next)] = c;
                previous[size_t(next)] = n;
                open.push({c + estimate(next), next});
            }
        }
    }
    // When `from` equals `to`, the cost is 0 and the route is that single node.
    if (cost[size_t(to)] == inf) return std::nullopt;
    Route route;
    route.length = cost[size_t(to)];
    for (int n = to; n != -1; n = previous[size_t(n)]) route.nodes.push_back(n);
    std::reverse(route.nodes.begin(), route.nodes.end());
    return route;
}

}  // namespace kerb
