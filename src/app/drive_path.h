#pragma once
#include <algorithm>
#include <vector>

#include <glm/vec3.hpp>

namespace kerb::app {

// A way to drive, as a polyline on the ground (heights are ignored), measured by distance along it.
// Before its start and past its end it goes on straight, so a follower looking ahead of the last point
// keeps the last heading (that is how a bus enters a bay straight).
class DrivePath {
public:
    DrivePath() = default;
    // Points closer than a few centimetres to the one before are dropped.
    explicit DrivePath(const std::vector<glm::vec3>& points);

    bool empty() const { return points_.size() < 2; }
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    const std::vector<glm::vec3>& points() const { return points_; }

    // The point at distance `s` along the path, extended straight beyond both ends.
    glm::vec3 pointAt(float s) const;
    // The horizontal unit direction of the path at `s`.
    glm::vec3 directionAt(float s) const;
    // The distance along the path of the point nearest to `p`, searched from `from` - `behind` to
    // `from` + `ahead`, so that a follower never jumps to a later stretch that passes close by.
    float project(glm::vec3 p, float from, float behind, float ahead) const;
    // The horizontal distance from `p` to the path's point at `s`.
    float offsetAt(glm::vec3 p, float s) const;
    // The bend per metre around `s`, from the headings of chords `chord` metres long.
    float curvatureAt(float s, float chord) const;
    // curvatureAt(from + spacing * i, chord) for i from 0 to count - 1, into `out`, in one walk along the path.
    void curvaturesAlong(float from, float spacing, int count, float chord, std::vector<float>& out) const;
    // The same walk, each bend handed to `visit(i, bend)` as it is found; the walk ends early where visit
    // returns false, so a reader that needs no more bends pays for none.
    template <class Visit>
    void forEachCurvatureAlong(float from, float spacing, int count, float chord, Visit visit) const {
        if (empty()) {  // one point or none: no bends
            for (int i = 0; i < count; ++i)
                if (!visit(i, 0.0f)) return;
            return;
        }
        size_t before = segmentAt(from - chord), at = segmentAt(from), after = segmentAt(from + chord);
        for (int i = 0; i < count; ++i) {
            const float s = from + spacing * float(i);
            if (!visit(i, bend(pointAt(s - chord, before), pointAt(s, at), pointAt(s + chord, after), chord))) return;
        }
    }

private:
    size_t segmentAt(float s) const;
    // The same, looked for from segment `from`, which is left at the answer. Inline, with pointOn() and
    // pointAt(s, from), as the walk along the bends asks for three points at each of its steps.
    size_t segmentAt(float s, size_t& from) const {
        // Walked from the last answer: the places asked for move on a little each time.
        size_t i = std::min(from, points_.size() - 2);
        while (i + 2 < points_.size() && lengths_[i + 1] <= s) ++i;
        while (i > 0 && lengths_[i] > s) --i;
        return from = i;
    }
    // pointAt(s) on a path that is not empty().
    glm::vec3 pointAt(float s, size_t& from) const { return pointOn(segmentAt(s, from), s); }
    // The point at `s` on (or on the extension of) segment i.
    glm::vec3 pointOn(size_t i, float s) const {
        float span = lengths_[i + 1] - lengths_[i];
        float t = (s - lengths_[i]) / span;  // below 0 or above 1 beyond the ends: the straight extension
        if (i > 0) t = std::max(t, 0.0f);
        if (i + 2 < points_.size()) t = std::min(t, 1.0f);
        return points_[i] + (points_[i + 1] - points_[i]) * t;
    }
    static float bend(glm::vec3 before, glm::vec3 at, glm::vec3 after, float chord);

    std::vector<glm::vec3> points_;
    std::vector<float> lengths_;  // distance along the path to each point
};

}  // namespace kerb::app
