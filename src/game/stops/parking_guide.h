#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb {
class Camera;
class Image;
class Text;
class UiRect;
}  // namespace kerb

namespace kerb::game {

struct BayAlignment;

// Helps the player into the open bay. While the bus is within `nearDistance` of the bay's middle a cue
// says which way to move and how far ("FORWARD 2.4 m", "LEFT 0.6 m", "STRAIGHTEN 5° RIGHT", or "HOLD
// STILL" on the spot), from the two sensors and the bus's parking colliders. The bay's marker arrow
// (its child "Marker", whose child "Arrow" holds the shapes) shrinks and fades as the bus closes in, so
// that it never fills the view. The parking gauge's frame (`gaugeFrame`: a backdrop image holding the
// gauge image and `gaugeLabels`) stands next to the marker on screen, beside where `camera` sees it,
// and shows while the gauge does. (The frame itself stays active: the bay sensors look the gauge up by
// name, which finds active objects only.)
class ParkingGuide : public Behaviour<ParkingGuide> {
public:
    static constexpr const char* kType = "ParkingGuide";
    static void describe(Describe<ParkingGuide>& d);

    Handle<GameObject> cuePanel;
    Handle<Text> cue;
    Handle<GameObject> gaugeFrame;
    Handle<GameObject> gaugeLabels;
    Handle<Image> gauge;
    Handle<Text> gaugePercent;
    Handle<Camera> camera;
    float nearDistance = 25.0f;
    float alongTolerance = 0.5f;   // metres
    float acrossTolerance = 0.3f;  // metres
    float angleTolerance = 3.0f;   // degrees
    float markerShrinkFrom = 30.0f;  // metres: nearer than this the arrow shrinks and fades
    float smallestMarker = 0.3f;
    glm::vec3 gaugeBeside{150.0f, 0.0f, 0.0f};  // layout units (x, y) from the marker's point on screen

    void lateUpdate() override;

    // What the cue reads for a bus standing at `a` against its bay.
    std::string cueText(const BayAlignment& a) const;
    // Whether a bus standing at `a` is on the ideal spot within the tolerances ("HOLD STILL").
    bool onSpot(const BayAlignment& a) const;
    // The arrow's scale (and opacity) at `distance` metres from the bay.
    float markerScale(float distance) const;

private:
    void placeGauge(const GameObject& bay);
    void fadeMarker(GameObject& bay, float distance);

    // The arrow as last faded and the scale it was given: its shapes are coloured here alone.
    Handle<GameObject> fadedArrow_;
    float fadedScale_ = 0.0f;
};

}  // namespace kerb::game
