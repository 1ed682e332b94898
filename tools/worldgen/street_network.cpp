/*
 * Turns the city plan into streets and the streets into lanes. The constructor lays a square grid
 * plus the extra streets as segments between shared junctions, and everything else is worked out
 * from those two lists. Points are ground positions, with the vector's y standing for the world's
 * z. Bays are placed on a street first and then handed to the lane graph, which gives each one its
 * own pair of nodes so that a route can enter at the rear and leave at the front. Both directions
 * of a street are derived from one stored segment.
 */
#include "worldgen/street_network.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

namespace kerb::worldgen {
namespace {

// Ends that are computed separately may differ by rounding, so points less than 1 cm apart count
// as one junction.
bool same(glm::vec2 a, glm::vec2 b) { return glm::distance(a, b) < 0.01f; }

std::string place(glm::vec2 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")"; }

}  // namespace

StreetNetwork::StreetNetwork(const CityPlan& plan) {
    const int n = plan.lines;
    const float pitch = plan.pitch;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            float c = pitch * float(i), from = pitch * float(j), to = pitch * float(j + 1);
            add({from, c}, {to, c}, false);  // east-west along z = c
            bool acrossRiver = j == plan.riverRow;
            bool bridge = std::find(plan.bridgeColumns.begin(), plan.bridgeColumns.end(), i) != plan.bridgeColumns.end();
            // The river runs between two neighbouring east-west lines, so in that row a
            // north-south street exists only in the bridge columns, and it is marked as a bridge
            // there. With riverRow 1 and a pitch of 100, the crossing pieces run from z = 100 to z
            // = 200.
            if (!acrossRiver || bridge) add({c, from}, {c, to}, acrossRiver);  // north-south along x = c
        }
    }
    for (const auto& [from, to] : plan.extraStreets) add(from, to, false);
}

// Junctions come from street ends alone, so a street joins others only at its two ends. The index
// returned is what segments store, so the order of the list must not change afterwards.
int StreetNetwork::junction(glm::vec2 at) {
    if (auto found = junctionAt(at)) return *found;
    junctions_.push_back(at);
    return int(junctions_.size() - 1);
}

void StreetNetwork::add(glm::vec2 from, glm::vec2 to, bool bridge) {
    if (from.x != to.x && from.y != to.y) throw std::invalid_argument("a street runs along x or z: " + place(from) + " to " + place(to));
    // Every segment is stored pointing towards +x or +z, whichever way the caller gave it. runs()
    // depends on this: it compares directions to find the pieces that continue one another.
    if (to.x < from.x || to.y < from.y) std::swap(from, to);
    segments_.push_back({junction(from), junction(to), bridge});
}

// Yaw 0 looks along +z and grows towards +x, so (1, 0) gives 90 and (0, -1) gives 180. Whatever
// passes none of the tests gets 270.
float StreetNetwork::yawOf(glm::vec2 dir) {
    if (dir.y > 0.5f) return 0.0f;
    if (dir.x > 0.5f) return 90.0f;
    if (dir.y < -0.5f) return 180.0f;
    return 270.0f;
}

std::optional<int> StreetNetwork::junctionAt(glm::vec2 at) const {
    for (size_t i = 0; i < junctions_.size(); ++i)
        if (same(junctions_[i], at)) return int(i);
    return std::nullopt;
}

// The directions lead away from the junction, so a segment that ends here is turned round.
std::vector<glm::vec2> StreetNetwork::arms(int j) const {
    std::vector<glm::vec2> out;
    for (const Segment& s : segments_) {
        if (s.a == j) out.push_back(direction(s));
        if (s.b == j) out.push_back(-direction(s));
    }
    return out;
}

float StreetNetwork::length(const Segment& s) const { return glm::distance(junctions_[size_t(s.a)], junctions_[size_t(s.b)]); }

glm::vec2 StreetNetwork::direction(const Segment& s) const {
    return glm::normalize(junctions_[size_t(s.b)] - junctions_[size_t(s.a)]);
}

// The order of the stop's two ends matters: it sets the driving direction, and with it the side of
// the street the bay lies on. The ends must be those of a single segment, in either order; a
// longer stretch across several junctions is refused.
StreetNetwork::Bay StreetNetwork::bay(const StopPlan& stop) const {
    auto a = junctionAt(stop.from), b = junctionAt(stop.to);
    bool joined = a && b &&
                  std::any_of(segments_.begin(), segments_.end(), [&](const Segment& s) {
                      return (s.a == *a && s.b == *b) || (s.a == *b && s.b == *a);
                  });
    if (!joined) throw std::invalid_argument("stop '" + stop.name + "': no street from " + place(stop.from) + " to " + place(stop.to));
    float len = glm::distance(stop.from, stop.to);
    float half = kBayLength / 2;
    // The 4 m margin keeps the bay clear of the lane's first and last nodes. laneGraph() drops
    // nodes within 2 m of a bay, and the turns at the junctions start and end at those two.
    if (stop.at - half < kTurnIn + 4.0f || stop.at + half > len - kTurnIn - 4.0f)
        throw std::invalid_argument("stop '" + stop.name + "': its bay does not fit the straight part of the lane");
    glm::vec2 dir = glm::normalize(stop.to - stop.from);
    return {stop.from + dir * stop.at + rightOf(dir) * kKerbLane, dir};
}

StreetNetwork::LaneGraph StreetNetwork::laneGraph(const std::vector<Bay>& bays) const {
    LaneGraph g;
    auto node = [&](glm::vec2 p) {
        g.nodes.push_back({p.x, 0.0f, p.y});
        return int(g.nodes.size() - 1);
    };
    auto link = [&](int from, int to) {
        // Links are stored flat, two entries for each: the node it leaves, then the node it goes
        // to.
        g.links.push_back(from);
        g.links.push_back(to);
    };
    struct End {
        glm::vec2 dir;
        int node;
    };
    std::map<int, std::vector<End>> arriving, leaving;  // by junction

    for (const Segment& s : segments_) {
        for (int way = 0; way < 2; ++way) {
            int from = way == 0 ? s.a : s.b, to = way == 0 ? s.b : s.a;
            glm::vec2 p = junctions_[size_t(from)], q = junctions_[size_t(to)];
            glm::vec2 dir = glm::normalize(q - p), right = rightOf(dir);
            float len = glm::distance(p, q);
            std::vector<float> stations{kTurnIn, len - kTurnIn};
            // Rounding up keeps the gaps no longer than the spacing. If 70 m lay between the
            // turn-ins and the spacing were 20 m, there would be 4 pieces of 17.5 m.
            int pieces = int(std::ceil((len - 2 * kTurnIn) / kLaneNodeSpacing));
            for (int k = 1; k < pieces; ++k) stations.push_back(kTurnIn + (len - 2 * kTurnIn) * float(k) / float(pieces));
            // A bay is one straight link from its rear end to its front end.
            std::vector<std::pair<float, float>> inBay;
            for (const Bay& b : bays) {
                glm::vec2 off = b.centre - p;
                // A bay belongs to this lane if it faces the same way and its centre lies on the
                // lane's line. The opposite lane of the same street fails the direction test.
                bool onLane = glm::dot(b.dir, dir) > 0.99f && std::fabs(glm::dot(off, right) - kKerbLane) < 0.01f;
                float at = glm::dot(off, dir);
                if (onLane && at > 0 && at < len) inBay.push_back({at - kBayLength / 2, at + kBayLength / 2});
            }
            // Removes nodes inside a bay or within 2 m of it: for a bay from 40 to 55 m, those
            // between 38 and 57 m. The bay's own ends are added afterwards, because this test
            // would remove them too.
            std::erase_if(stations, [&](float st) {
                return std::any_of(inBay.begin(), inBay.end(), [&](auto b) { return st > b.first - 2.0f && st < b.second + 2.0f; });
            });
            for (auto [rear, front] : inBay) stations.insert(stations.end(), {rear, front});
            std::sort(stations.begin(), stations.end());
            std::vector<float> kept;
            // Drops a station at most 0.5 m after the last one kept, such as the repeated ends
            // when two stops share a bay, so no link has zero length.
            for (float st : stations)
                if (kept.empty() || st - kept.back() > 0.5f) kept.push_back(st);
            int previous = -1, first = -1;
            for (float st : kept) {
                int n = node(p + dir * st + right * kKerbLane);
                if (previous >= 0) link(previous, n);
                if (first < 0) first = n;
                previous = n;
            }
            // Only the lane's two end nodes are remembered, since the junctions are joined up
            // after every lane exists.
            leaving[from].push_back({dir, first});
            arriving[to].push_back({dir, previous});
        }
    }

    for (const auto& [j, ins] : arriving) {
        glm::vec2 centre = junctions_[size_t(j)];
        for (const End& in : ins) {
            for (const End& out : leaving[j]) {
                if (glm::dot(in.dir, out.dir) < -0.99f) continue;  // no turning back
                if (glm::dot(in.dir, out.dir) > 0.99f) {
                    link(in.node, out.node);
                    continue;
                }
                // A turn: a quadratic curve whose corner is where the two kerb lanes cross.
                glm::vec2 a{g.nodes[size_t(in.node)].x, g.nodes[size_t(in.node)].z};
                glm::vec2 c = centre + rightOf(in.dir) * kKerbLane + rightOf(out.dir) * kKerbLane;
                glm::vec2 b{g.nodes[size_t(out.node)].x, g.nodes[size_t(out.node)].z};
                int previous = in.node;
                for (float t : {0.25f, 0.5f, 0.75f}) {
                    // At t = 0.25 the weights of start, corner and end are 0.5625, 0.375 and
                    // 0.0625. The three points between make each turn four short links.
                    glm::vec2 pt = (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b;
                    int n = node(pt);
                    link(previous, n);
                    previous = n;
                }
                link(previous, out.node);
            }
        }
    }
    return g;
}

std::vector<StreetNetwork::Run> StreetNetwork::runs() const {
    // Chains of segments that continue one another in a straight line.
    std::vector<Run> out;
    std::vector<bool> used(segments_.size(), false);
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (used[i]) continue;
        glm::vec2 dir = direction(segments_[i]);
        // Walk back to the first segment of the chain, then forward to its end.
        int start = segments_[i].a, end = segments_[i].b;
        // Finds the segment that carries on from a junction in the same direction and returns its
        // far end, or -1 where the line stops, as at a river row without a bridge. It also marks
        // the segment as used, so the outer loop does not start the same line again.
        auto next = [&](int at, bool forward) -> int {
            for (size_t k = 0; k < segments_.size(); ++k) {
                const Segment& s = segments_[k];
                if (glm::dot(direction(s), dir) < 0.99f) continue;
                if ((forward ? s.a : s.b) == at) {
                    used[k] = true;
                    return forward ? s.b : s.a;
                }
            }
            return -1;
        };
        used[i] = true;
        for (int j = next(start, false); j >= 0; j = next(start, false)) start = j;
        for (int j = next(end, true); j >= 0; j = next(end, true)) end = j;
        glm::vec2 p = junctions_[size_t(start)], q = junctions_[size_t(end)];
        float len = glm::distance(p, q);
        // Each line is given twice, once for each driving direction. Three 100 m pieces from x = 0
        // give one run from x = 0 towards +x and one from x = 300 towards -x, both 300 m long.
        out.push_back({p, dir, len});
        out.push_back({q, -dir, len});
    }
    return out;
}

}  // namespace kerb::worldgen
