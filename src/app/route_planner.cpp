/*
 * Turns a bus position and a target into a DrivePlan: a list of points joined into a path, with
 * the place and direction of the stop. Both planners find the lane the bus is on with
 * currentLink(), pick the lane nearest to the target, join the two with wayTo() and close the list
 * in finish(). Distances and directions are measured on the horizontal plane, with height left
 * out. An empty result means that no suitable lane or route was found, while a missing or empty
 * graph gives a straight way instead.
 */
#include "app/route_planner.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/nav/road_graph.h"

namespace kerb::app {
namespace {

// About 20 degrees. The test takes the absolute value, so lanes running either way along the bay
// pass.
constexpr float kAlongBay = 0.94f;        // cos of the most a lane may turn away from the bay's axis
constexpr float kBesideBay = 12.0f;       // metres from the bay to the lane beside it, at most
// 60 degrees to either side.
constexpr float kOwnLane = 0.5f;          // cos of the most the bus may point away from its lane
constexpr float kOnLane = 20.0f;          // metres from the lanes beyond which any direction will do
constexpr float kFinishReached = 1.0f;    // a finish this near the lane is driven through on the lane

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// Anything shorter than 0.1 mm becomes the zero vector instead of being divided by almost nothing;
// callers test for it with a dot product.
glm::vec3 flatDirection(glm::vec3 v) {
    v = flat(v);
    float l = glm::length(v);
    return l > 1e-4f ? v / l : glm::vec3(0.0f);
}

}  // namespace

glm::vec3 RoutePlanner::nodeAt(int node) const { return graph_->nodes[size_t(node)]; }
// `links` holds node numbers in pairs, start then end: link 3 has its nodes at 6 and 7.
glm::vec3 RoutePlanner::linkStart(int link) const { return nodeAt(graph_->links[size_t(link) * 2]); }
glm::vec3 RoutePlanner::linkEnd(int link) const { return nodeAt(graph_->links[size_t(link) * 2 + 1]); }

// Projects `p` onto the link. `t` is left unclamped so that callers see how far a point lies
// beyond an end, but the distance is to the link itself. For a link from z 0 to z 10 and a point
// at x 3, z 12, t is 1.2 and the distance about 3.6. A link without length gives t 0.
RoutePlanner::OnLink RoutePlanner::measure(int link, glm::vec3 p) const {
    glm::vec3 a = flat(linkStart(link)), ab = flat(linkEnd(link)) - a;
    float span2 = glm::dot(ab, ab);
    OnLink on;
    on.link = link;
    on.t = span2 > 0.0f ? glm::dot(flat(p) - a, ab) / span2 : 0.0f;
    on.distance = glm::length(flat(p) - (a + ab * std::clamp(on.t, 0.0f, 1.0f)));
    return on;
}

std::optional<RoutePlanner::OnLink> RoutePlanner::currentLink(glm::vec3 p, glm::vec3 heading) const {
    heading = flatDirection(heading);
    auto nearest = [&](bool ownDirection) {
        std::optional<OnLink> best;
        for (int i = 0; i < int(graph_->linkCount()); ++i) {
            if (ownDirection && glm::dot(flatDirection(linkEnd(i) - linkStart(i)), heading) < kOwnLane) continue;
            OnLink on = measure(i, p);
            if (!best || on.distance < best->distance) best = on;
        }
        return best;
    };
    // A zero heading would fail the direction test on every link, so it is left out then.
    std::optional<OnLink> best = nearest(glm::dot(heading, heading) > 0.0f);
    // With no lane in the bus's own direction within 20 m, a nearer lane of any direction is
    // taken.
    if (!best || best->distance > kOnLane) {
        std::optional<OnLink> any = nearest(false);
        if (any && (!best || any->distance < best->distance)) best = any;
    }
    return best;
}

// The route runs from the end node of the bus's link to the start node of the goal link. The start
// of the bus's link goes in front, so the path also covers the lane the bus is on.
std::optional<std::vector<glm::vec3>> RoutePlanner::wayTo(const OnLink& from, int goal) const {
    const int end = graph_->links[size_t(from.link) * 2 + 1];
    const int goalStart = graph_->links[size_t(goal) * 2];
    std::optional<RoadGraph::Route> route = graph_->findRoute(end, goalStart);
    if (!route) return std::nullopt;
    std::vector<glm::vec3> points{linkStart(from.link)};
    for (int n : route->nodes) points.push_back(nodeAt(n));
    return points;
}

DrivePlan RoutePlanner::finish(std::vector<glm::vec3> points, glm::vec3 stop, glm::vec3 heading) const {
    points.push_back(stop);
    DrivePlan plan;
    plan.path = DrivePath(points);
    plan.stop = stop;
    plan.heading = heading;
    // The stop is the last point, so its distance along the path is the full length.
    plan.stopAlong = plan.path.length();
    return plan;
}

std::optional<DrivePlan> RoutePlanner::toBay(glm::vec3 busPosition, glm::vec3 busHeading, glm::vec3 sensorA,
                                             glm::vec3 sensorB, glm::vec3 parkingOffset) const {
    glm::vec3 axis = flatDirection(sensorA - sensorB);
    if (glm::dot(axis, axis) == 0.0f) return std::nullopt;
    const glm::vec3 middle = (sensorA + sensorB) * 0.5f;
    // Where the bus's origin stops when it faces `heading` (+X is the bus's right, +Z its front).
    auto stopFacing = [&](glm::vec3 heading) {
        // Facing +Z, right is +X: with the middle at (10, 0, 50) and an offset of (1, 0, 2), the
        // origin stops at (9, 0, 48).
        glm::vec3 right(heading.z, 0.0f, -heading.x);
        return middle - heading * parkingOffset.z - right * parkingOffset.x;
    };
    if (!graph_ || graph_->linkCount() == 0) {
        // The order of the sensors gives the axis an arbitrary sign; without a lane to decide, the
        // end closer to the bus's heading is taken.
        glm::vec3 heading = glm::dot(axis, busHeading) >= 0.0f ? axis : -axis;
        glm::vec3 stop = stopFacing(heading);
        return finish({busPosition, stop - heading * kLinedUp}, stop, heading);
    }

    // The lane beside the bay, running along its axis: it gives the direction the bus enters in.
    std::optional<OnLink> beside;
    for (int i = 0; i < int(graph_->linkCount()); ++i) {
        if (std::fabs(glm::dot(flatDirection(linkEnd(i) - linkStart(i)), axis)) < kAlongBay) continue;
        OnLink on = measure(i, middle);
        // The bay's middle may lie 15% of the link's length beyond either end, which is 6 m on a
        // 40 m link.
        if (on.t < -0.15f || on.t > 1.15f || on.distance > kBesideBay) continue;
        if (!beside || on.distance < beside->distance) beside = on;
    }
    if (!beside) return std::nullopt;
    const glm::vec3 heading = flatDirection(linkEnd(beside->link) - linkStart(beside->link));
    const glm::vec3 bayStop = stopFacing(heading);
    // Negative before the stop and positive past it; `across` is the sideways distance from the
    // line through the stop.
    auto along = [&](glm::vec3 p) { return glm::dot(flat(p - bayStop), heading); };
    auto across = [&](glm::vec3 p) { return glm::length(flat(p - bayStop) - heading * along(p)); };
    const glm::vec3 linedUp = bayStop - heading * kLinedUp;

    std::optional<OnLink> on = currentLink(busPosition, busHeading);
    if (!on) return std::nullopt;
    std::vector<glm::vec3> points;
    // More than 18 m before the stop on the right lane, the bus can simply drive on. Otherwise it
    // has to leave by the lane's end and come round again.
    if (on->link == beside->link && along(busPosition) < -kLinedUp - 3.0f) {
        points.push_back(linkStart(on->link));
    } else {
        std::optional<std::vector<glm::vec3>> way = wayTo(*on, beside->link);
        if (!way) return std::nullopt;
        points = std::move(*way);
    }
    // Lane points level with the bay or past where the bus lines up give way to the approach.
    while (points.size() > 1 && along(points.back()) > -kLinedUp - 2.0f && across(points.back()) < kBesideBay)
        points.pop_back();
    glm::vec3 laneStart = linkStart(beside->link);
    // Puts a point on the lane 30 m before the stop: a lane start at -80 m is moved 50 m forward.
    // If the last point is already closer than 31 m, this one would lie level with it or behind
    // it.
    if (along(points.back()) < -kLeaveLane - 1.0f)
        points.push_back(laneStart + heading * (-kLeaveLane - along(laneStart)));
    points.push_back(linedUp);
    return finish(std::move(points), bayStop, heading);
}

std::optional<DrivePlan> RoutePlanner::toPoint(glm::vec3 busPosition, glm::vec3 busHeading, glm::vec3 goal) const {
    if (!graph_ || graph_->linkCount() == 0) return finish({busPosition}, goal, flatDirection(goal - busPosition));
    std::optional<OnLink> nearest;
    for (int i = 0; i < int(graph_->linkCount()); ++i) {
        OnLink on = measure(i, goal);
        if (!nearest || on.distance < nearest->distance) nearest = on;
    }
    std::optional<OnLink> on = currentLink(busPosition, busHeading);
    if (!nearest || !on) return std::nullopt;
    glm::vec3 a = linkStart(nearest->link), b = linkEnd(nearest->link);
    glm::vec3 onLane = a + (b - a) * std::clamp(nearest->t, 0.0f, 1.0f);
    std::vector<glm::vec3> points;
    // A goal further along the same lane needs no route; one already passed is reached by way of
    // the lane's end.
    if (on->link == nearest->link && on->t < nearest->t) {
        points.push_back(a);
    } else {
        std::optional<std::vector<glm::vec3>> way = wayTo(*on, nearest->link);
        if (!way) return std::nullopt;
        points = std::move(*way);
    }
    glm::vec3 heading = flatDirection(b - a);
    // Within 1 m the stop moves onto the lane and faces along it; a goal further off is reached by
    // a straight leg from the lane.
    if (glm::length(flat(goal - onLane)) <= kFinishReached) return finish(std::move(points), onLane, heading);
    points.push_back(onLane);
    return finish(std::move(points), goal, flatDirection(goal - onLane));
}

}  // namespace kerb::app
