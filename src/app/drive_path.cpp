/*
 * Treats a list of points as a path measured by ground distance, with height left out of lengths,
 * directions and offsets. The constructor builds a running length for each kept point; lookups
 * turn a distance into a segment through that table, and projection goes the other way, from a
 * position to a distance.
 */
#include "app/drive_path.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace kerb::app {
namespace {

constexpr float kMinSpacing = 0.05f;

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

DrivePath::DrivePath(const std::vector<glm::vec3>& points) {
    for (glm::vec3 p : points) {
        // Dropping near-duplicates keeps each segment longer than zero, which normalize() in
        // directionAt and the division in project rely on.
        if (!points_.empty() && glm::length(flat(p - points_.back())) < kMinSpacing) continue;
        lengths_.push_back(points_.empty() ? 0.0f : lengths_.back() + glm::length(flat(p - points_.back())));
        points_.push_back(p);
    }
}

size_t DrivePath::segmentAt(float s) const {
    // With lengths 0, 10, 25, s = 10 gives segment 1, s = -3 gives 0, and s = 30 is capped to 1.
    // It needs two points or more, or size() - 2 wraps around; callers test empty() first.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), s);
    size_t i = it == lengths_.begin() ? 0 : size_t(it - lengths_.begin()) - 1;
    return std::min(i, points_.size() - 2);
}

glm::vec3 DrivePath::pointAt(float s) const {
    if (points_.empty()) return glm::vec3(0.0f);
    if (empty()) return points_.front();
    return pointOn(segmentAt(s), s);
}

glm::vec3 DrivePath::directionAt(float s) const {
    if (empty()) return {0.0f, 0.0f, 1.0f};
    size_t i = segmentAt(s);
    return glm::normalize(flat(points_[i + 1] - points_[i]));
}

float DrivePath::project(glm::vec3 p, float from, float behind, float ahead) const {
    if (empty()) return 0.0f;
    const float lo = from - behind, hi = from + ahead;
    // When the window lies wholly before the start or past the end, no segment is tried and this
    // value is the answer.
    float best = std::clamp(from, lo, hi), bestDistance = INFINITY;
    // Only the segments that reach into [lo, hi]: from the one before lo's (which may end right at lo).
    for (size_t i = segmentAt(lo) - std::min<size_t>(segmentAt(lo), 1); i + 1 < points_.size(); ++i) {
        if (lengths_[i] > hi) break;
        if (lengths_[i + 1] < lo) continue;
        glm::vec3 a = flat(points_[i]), ab = flat(points_[i + 1]) - a;
        float span = lengths_[i + 1] - lengths_[i];
        // ab is span long, so this is the fraction along the segment: 4 along a span of 10 gives
        // 40 / 100 = 0.4.
        float t = glm::dot(flat(p) - a, ab) / (span * span);
        // The first and last segments reach on into the straight extensions.
        if (i > 0) t = std::max(t, 0.0f);
        if (i + 2 < points_.size()) t = std::min(t, 1.0f);
        float s = std::clamp(lengths_[i] + t * span, lo, hi);
        float d = glm::length(flat(p) - flat(pointAt(s)));
        // On equal distances the earlier stretch wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

float DrivePath::offsetAt(glm::vec3 p, float s) const { return glm::length(flat(p - pointAt(s))); }

float DrivePath::bend(glm::vec3 before, glm::vec3 at, glm::vec3 after, float chord) {
    glm::vec3 a = flat(at - before);
    glm::vec3 b = flat(after - at);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-3f || lb < 1e-3f) return 0.0f;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    // Turning angle over chord approximates curvature: a right angle with chord 2 gives 1.571 / 2,
    // about 0.79, a radius near 1.27.
    return std::acos(c) / chord;
}

float DrivePath::curvatureAt(float s, float chord) const {
    return bend(pointAt(s - chord), pointAt(s), pointAt(s + chord), chord);
}

void DrivePath::curvaturesAlong(float from, float spacing, int count, float chord, std::vector<float>& out) const {
    out.clear();
    forEachCurvatureAlong(from, spacing, count, chord, [&out](int, float bend) {
        out.push_back(bend);
        return true;
    });
}

}  // namespace kerb::app
