#pragma once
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
    // The same, looked for from segment `from`, which is left at the answer.
    size_t segmentAt(float s, size_t& from) const;
    glm::vec3 pointAt(float s, size_t& from) const;
    // The point at `s` on (or on the extension of) segment i.
    glm::vec3 pointOn(size_t i, float s) const;
    static float bend(glm::vec3 before, glm::vec3 at, glm::vec3 after, float chord);

    std::vector<glm::vec3> points_;
    std::vector<float> lengths_;  // distance along the path to each point
};

}  // namespace kerb::app
