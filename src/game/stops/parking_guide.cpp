/*
 * Guides the driver into the open bay with a text cue, a shrinking marker arrow and a gauge placed
 * near the bay. lateUpdate() measures the bus against the bay once and feeds that result to
 * cueText() and fadeMarker(). The gauge's fill is owned by Car_Parking; here it is only read, to
 * show the frame, labels and percentage and to position them. Scene handles are tested before use,
 * so an unset one drops its own part of the display.
 */
#include "game/stops/parking_guide.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/level/g_manager.h"
#include "game/session/strings.h"
#include "game/stops/bay_alignment.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace kerb::game {
namespace {

// The sign is dropped because the chosen phrase already tells the direction: -2.34 becomes "2.3".
std::string metres(float v) {
    // As "%.1f" prints it, without printf's parsing of its format every frame the cue shows.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, double(std::abs(v)), std::chars_format::fixed, 1);
    return {text, written.ptr};
}

constexpr float kMarkerHeight = 5.0f;  // where the arrow floats above the bay, roughly

}  // namespace

void ParkingGuide::describe(Describe<ParkingGuide>& d) {
    d.field("cuePanel", &ParkingGuide::cuePanel)
        .field("cue", &ParkingGuide::cue)
        .field("gaugeFrame", &ParkingGuide::gaugeFrame)
        .field("gaugeLabels", &ParkingGuide::gaugeLabels)
        .field("gauge", &ParkingGuide::gauge)
        .field("gaugePercent", &ParkingGuide::gaugePercent)
        .field("camera", &ParkingGuide::camera)
        .field("nearDistance", &ParkingGuide::nearDistance)
        .field("alongTolerance", &ParkingGuide::alongTolerance)
        .field("acrossTolerance", &ParkingGuide::acrossTolerance)
        .field("angleTolerance", &ParkingGuide::angleTolerance)
        .field("markerShrinkFrom", &ParkingGuide::markerShrinkFrom)
        .field("smallestMarker", &ParkingGuide::smallestMarker)
        .field("gaugeBeside", &ParkingGuide::gaugeBeside);
}

std::string ParkingGuide::cueText(const BayAlignment& a) const {
    std::string text;
    // Parts are joined with three spaces, and the first gets none in front.
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : "   ") + part; };
    const StringTable& words = strings(engine());
    auto move = [&](const char* key, float v) { add(words.format(key, {{"metres", metres(v)}})); };
    // A negative value means the bus is short of the spot. Each pair of tests excludes the other,
    // so there is at most one part per axis.
    if (a.along < -alongTolerance) move("hud.cue.forward", a.along);
    if (a.along > alongTolerance) move("hud.cue.back", a.along);
    if (a.across > acrossTolerance) move("hud.cue.left", a.across);
    if (a.across < -acrossTolerance) move("hud.cue.right", a.across);
    // The angle is rounded to whole degrees for display only: 4.6 shows as 5, while the test uses
    // the exact value.
    if (std::abs(a.angle) > angleTolerance)
        add(words.format(a.angle > 0 ? "hud.cue.straighten_left" : "hud.cue.straighten_right",
                         {{"degrees", std::to_string(int(std::lround(std::abs(a.angle))))}}));
    return text.empty() ? words.text("hud.cue.hold") : text;
}

// These limits include their edges and those in cueText() exclude them, so this is true exactly
// when the cue says to hold. DockingBeep relies on that for its steady tone; change the two
// together.
bool ParkingGuide::onSpot(const BayAlignment& a) const {
    return std::abs(a.along) <= alongTolerance && std::abs(a.across) <= acrossTolerance && std::abs(a.angle) <= angleTolerance;
}

// With markerShrinkFrom at 20, a distance of 10 gives 0.5, unless smallestMarker is larger.
// smallestMarker must not exceed 1, since std::clamp needs ordered bounds. A markerShrinkFrom of
// zero or less turns shrinking off.
float ParkingGuide::markerScale(float distance) const {
    if (markerShrinkFrom <= 0.0f) return 1.0f;
    return std::clamp(distance / markerShrinkFrom, smallestMarker, 1.0f);
}

void ParkingGuide::lateUpdate() {
    GameObject* bay = BayAlignment::openBayThisFrame(engine());
    GameObject* bus = G_manager::car().get();
    BayAlignment a;
    bool measured = bay && bus && BayAlignment::measureThisFrame(engine(), *bus, *bay, a);
    const Rigidbody* body = bus ? bus->getComponent<Rigidbody>() : nullptr;
    // A frozen bus is already being served, so there is nothing left to steer.
    bool near = measured && a.offset() <= nearDistance && !(body && body->isFrozen());
    // The cue belongs with the driving controls: while they are put away (paused, a result panel up) it
    // would lie over the panel, so it waits.
    const G_manager* level = G_manager::Instance().get();
    const GameObject* controls = level ? level->gamePlay.get() : nullptr;
    // Without a level or a controls object to ask, the cue is not held back.
    const bool driving = !controls || controls->activeInHierarchy();
    if (GameObject* panel = cuePanel.get()) panel->setActive(near && driving);
    if (near)
        if (Text* t = cue.get()) t->text = cueText(a);
    // Not tied to nearDistance: the arrow has its own range in markerShrinkFrom.
    if (measured) fadeMarker(*bay, a.offset());

    Image* shown = gauge.get();
    // The gauge stays enabled, empty, after a stop is served: its frame shows only while it fills.
    bool gaugeOn = shown && shown->enabled() && shown->fillAmount() > 0.0f && !(body && body->isFrozen());
    if (GameObject* frame = gaugeFrame.get())
        if (Image* back = frame->getComponent<Image>()) back->setEnabled(gaugeOn);
    if (GameObject* labels = gaugeLabels.get()) labels->setActive(gaugeOn);
    if (gaugeOn) {
        // The fraction is cut off, not rounded, so 0.999 shows 99% and 100% appears only when the
        // gauge is full.
        if (Text* p = gaugePercent.get()) p->text = std::to_string(int(shown->fillAmount() * 100.0f)) + "%";
        // With no open bay the gauge keeps its last position.
        if (bay) placeGauge(*bay);
    }
}

void ParkingGuide::fadeMarker(GameObject& bay, float distance) {
    GameObject* marker = bay.findChild("Marker");
    GameObject* arrow = marker ? marker->findChild("Arrow") : nullptr;
    if (!arrow) return;
    float s = markerScale(distance);
    // Far from the bay the arrow keeps its full size frame after frame, and so does a bus standing
    // still near it: the arrow is left as it was faded.
    if (fadedArrow_.get() == arrow && fadedScale_ == s && arrow->transform().localScale() == glm::vec3(s)) return;
    fadedArrow_ = Handle<GameObject>(*arrow);
    fadedScale_ = s;
    arrow->transform().setLocalScale(glm::vec3(s));
    for (Renderer* r : arrow->getComponentsInChildren<Renderer>()) {
        Color c = r->color;
        // Opacity falls with size but stays readable: a scale of 0.5 gives 0.5, and 0.25 or less
        // gives 0.2. Just below full size the formula already exceeds 1 and is capped, so there is
        // no jump at 1.
        c.a = s < 1.0f ? std::clamp(s * 1.2f - 0.1f, 0.2f, 1.0f) : 1.0f;
        r->color = c;
    }
}

void ParkingGuide::placeGauge(const GameObject& bay) {
    GameObject* frame = gaugeFrame.get();
    const Camera* view = camera.get();
    const UiSystem* ui = engine().system<UiSystem>();
    UiRect* rect = frame ? frame->getComponent<UiRect>() : nullptr;
    const Canvas* canvas = frame ? UiLayout::canvasOf(*frame) : nullptr;
    // Each of these is needed for the projection; without one the gauge stays where the scene put
    // it.
    if (!view || !ui || !rect || !canvas) return;
    glm::vec2 screen = ui->screenSize();
    float scale = canvas->scaleFactor(screen);
    if (screen.x <= 0.0f || screen.y <= 0.0f || scale <= 0.0f) return;
    glm::vec3 above = bay.transform().position() + glm::vec3(0.0f, kMarkerHeight, 0.0f);
    // Canvas units, not pixels: a 1920 x 1080 screen at scale 1.5 gives 1280 x 720.
    glm::vec2 layout = screen / scale;
    glm::vec2 beside(gaugeBeside);
    glm::vec2 at = layout * 0.5f + beside;  // the marker is out of sight: beside the middle
    if (auto p = view->viewportPoint(above, screen.x / screen.y)) at = *p * layout + beside;
    // Half the gauge's size plus a margin of 10 units: a gauge 200 wide keeps 110 from the left
    // and right edges.
    glm::vec2 half = glm::vec2(rect->size) * 0.5f + 10.0f;
    // Both anchors go to the layout's origin, so the anchored position can be given in the same
    // coordinates as the projected point.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f, 0.0f};
    // On a layout smaller than the gauge the upper bound would fall below the lower one; the max
    // keeps the clamp's bounds in order.
    rect->setAnchoredPosition(glm::clamp(at, half, glm::max(half, layout - half)));
}

}  // namespace kerb::game
