/*
 * Draws a band on the road showing where a slow, steered bus will sweep, from the path of its
 * inner rear wheel to that of its outer rear corner. start creates a hidden pool of flat pieces.
 * Each lateUpdate measures the bus, computes both edges and a second pair shifted by the
 * clearance, and casts rays along them. It then lays and colours the pieces, or hides the band
 * when nothing is near. The geometry is worked out in the bus's frame, with X to the right and Z
 * forward, and moved to the world afterwards.
 */
#include "game/vehicle/tail_swing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/preferences.h"
#include "game/menu/settings_rows.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::game {
namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kBandLift = 0.08f;   // just above the road paint
constexpr float kTailHeight = 0.8f;  // where the rays look: the body's lower part, above kerbs and paint
constexpr float kEdgeWidth = 0.12f;
// Added to the wheel centre's offset, so the path follows the tyre's outer side.
constexpr float kTyreHalfWidth = 0.15f;
constexpr float kWidestSweep = 100.0f * kDegrees;  // a hairpin shows its first part only

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

void TailSwing::describe(Describe<TailSwing>& d) {
    d.field("segments", &TailSwing::segments)
        .field("slowerThanKmh", &TailSwing::slowerThanKmh)
        .field("leastSteer", &TailSwing::leastSteer)
        .field("sweepLength", &TailSwing::sweepLength)
        .field("nearBay", &TailSwing::nearBay)
        .field("clearance", &TailSwing::clearance)
        .field("fillColor", &TailSwing::fillColor)
        .field("edgeColor", &TailSwing::edgeColor)
        .field("hitColor", &TailSwing::hitColor);
}

namespace {

// The turn a road-wheel angle of `steer` degrees makes, round a point level with the rear axle.
struct Turn {
    // A straight turn has no usable radius, so test this before dividing by it.
    bool straight = true;
    float radius = 0.0f;  // right of the bus for a right turn
};

// With a wheelbase of 5.9 m and 30 degrees of steer the radius is 5.9 / 0.577, about 10.2 m.
// Steering left gives a negative radius, which puts the centre on the left. A tangent near zero
// counts as straight, since the radius would grow without bound.
Turn turnOf(const TailSwing::Outline& outline, float steer) {
    const float wheelbase = outline.frontAxle - outline.rearAxle;
    const float t = std::tan(steer * kDegrees);
    if (std::fabs(t) < 1e-4f || wheelbase <= 0.0f) return {};
    return {false, wheelbase / t};
}

// Where `local` is once the rear axle has run `along` metres round `turn`, the turn's angle there
// having cosine `c` and sine `s`.
glm::vec3 sweptOn(const TailSwing::Outline& outline, const Turn& turn, float c, float s, glm::vec3 local, float along) {
    if (turn.straight) return local + glm::vec3(0.0f, 0.0f, along);
    // Measured from the turn's centre, which lies `radius` to the side and level with the rear
    // axle.
    const float x = local.x - turn.radius, z = local.z - outline.rearAxle;
    // A point behind the rear axle has a negative z, so in a right turn z * s first carries it
    // left, against the turn: this is the tail swinging out.
    return {turn.radius + x * c + z * s, local.y, outline.rearAxle - x * s + z * c};
}

}  // namespace

// One point on its own; edgesInto does the same for many points with one sine and cosine per step.
glm::vec3 TailSwing::swept(const Outline& outline, float steer, glm::vec3 local, float along) {
    const Turn turn = turnOf(outline, steer);
    if (turn.straight) return sweptOn(outline, turn, 1.0f, 0.0f, local, along);
    // For a left turn radius and angle are both negative, so the same formula serves both sides.
    const float angle = along / turn.radius;  // clockwise seen from above for a right turn
    const float c = std::cos(angle), s = std::sin(angle);
    return sweptOn(outline, turn, c, s, local, along);
}

// The first list is the inner rear wheel's path, the second the outer rear corner's.
std::array<std::vector<glm::vec3>, 2> TailSwing::edges(const Outline& outline, float steer, float length, int segments) {
    std::array<std::vector<glm::vec3>, 2> out;
    edgesInto(outline, steer, length, segments, out);
    return out;
}

void TailSwing::edgesInto(const Outline& outline, float steer, float length, int segments,
                          std::array<std::vector<glm::vec3>, 2>& out) {
    edgesInto(std::span(&outline, 1), steer, length, segments, std::span(&out, 1));
}

// Needs at least one outline, and an entry in `out` for each. The turn comes from the first
// outline's axles, so the others must share them and may differ in width, track and rear end.
void TailSwing::edgesInto(std::span<const Outline> outlines, float steer, float length, int segments,
                          std::span<std::array<std::vector<glm::vec3>, 2>> out) {
    const Outline& axles = outlines.front();
    // The inner wheel is on the side the bus steers to, the outer corner on the other.
    const float side = steer >= 0.0f ? 1.0f : -1.0f;
    const float wheelbase = axles.frontAxle - axles.rearAxle;
    // The floor of 0.01 degrees keeps the tangent from being zero when the wheels point straight.
    const float radius = std::fabs(wheelbase / std::tan(std::max(std::fabs(steer), 0.01f) * kDegrees));
    // An arc's length is angle times radius: at a radius of 10 m, 100 degrees allow at most about
    // 17.5 m.
    length = std::min(length, kWidestSweep * radius);
    // All the edges turn by the same angle at each step along: it is worked out once for them all.
    const Turn turn = turnOf(axles, steer);
    for (auto& pair : out) pair[0].clear(), pair[1].clear();
    // Runs to `segments` inclusive, giving one point more than there are pieces, so piece i lies
    // between points i and i + 1. With zero segments the divisor of 1 leaves a single point at the
    // start.
    for (int i = 0; i <= segments; ++i) {
        const float along = length * float(i) / float(std::max(segments, 1));
        float c = 1.0f, s = 0.0f;
        if (!turn.straight) {
            const float angle = along / turn.radius;
            c = std::cos(angle), s = std::sin(angle);
        }
        for (size_t k = 0; k < outlines.size(); ++k) {
            const Outline& o = outlines[k];
            const glm::vec3 innerWheel{side * o.halfTrack, 0.0f, o.rearAxle};
            const glm::vec3 outerCorner{-side * o.halfWidth, 0.0f, o.rearEnd};
            out[k][0].push_back(sweptOn(o, turn, c, s, innerWheel, along));
            out[k][1].push_back(sweptOn(o, turn, c, s, outerCorner, along));
        }
    }
}

void TailSwing::start() {
    const PreferenceStore& store = preferences(engine());
    on_ = settingValue(store, PrefKeys::TailSwing) != 0;
    // Clamped before the pieces are made, because lateUpdate uses the same number to index the
    // pools.
    segments = std::clamp(segments, 1, 64);
    // Parent of all the pieces, so that one switch shows or hides them together.
    GameObject& band = engine().createObject("Band", &gameObject());
    band_ = Handle<GameObject>(band);
    auto piece = [&](std::vector<Handle<MeshRenderer>>& list, const char* name, int i, Color color) {
        GameObject& o = engine().createObject(name + std::to_string(i), &band);
        auto& r = o.addComponent<MeshRenderer>();
        r.primitive = "plane";
        r.color = color;
        list.emplace_back(&r);
    };
    for (int i = 0; i < segments; ++i) {
        piece(fill_, "Fill", i, fillColor);
        piece(inner_, "Inner", i, edgeColor);
        piece(outer_, "Outer", i, edgeColor);
    }
    band.setActive(false);
}

bool TailSwing::showing() const {
    const GameObject* band = band_.get();
    return band && band->activeSelf();
}

// The count of blocked pieces is cleared even when the band is already hidden.
void TailSwing::hide() {
    hitPieces_ = 0;
    if (GameObject* band = band_.get(); band && band->activeSelf()) band->setActive(false);
}

// On false `out` may be partly filled and must not be used. It fails when an axle has no wheels, a
// wheel is gone or the bus has no active body box.
bool TailSwing::outlineOf(GameObject& bus, const BusController& controller, Outline& out) {
    const Transform& tf = bus.transform();
    // The axle's z is the mean over its wheels; the half track is the widest wheel's offset plus
    // half a tyre, so 1.05 m gives 1.2 m.
    auto axle = [&](const std::vector<Handle<WheelCollider>>& wheels, float& z, float* halfTrack) {
        if (wheels.empty()) return false;
        z = 0.0f;
        for (const auto& w : wheels) {
            if (!w.get()) return false;
            glm::vec3 at = tf.inverseTransformPoint(w->transform().position());
            z += at.z / float(wheels.size());
            if (halfTrack) *halfTrack = std::max(*halfTrack, std::fabs(at.x) + kTyreHalfWidth);
        }
        return true;
    };
    out.halfTrack = 0.0f;
    if (!axle(controller.frontWheels, out.frontAxle, nullptr) || !axle(controller.rearWheels, out.rearAxle, &out.halfTrack))
        return false;
    // The bus's body box, found once for each bus (a search of its whole tree) and again only when it
    // goes or stops being the body.
    BoxCollider* box = bodyBox_.get();
    // Another bus, a lost box, an inactive one or a changed tag each force a new search.
    if (outlineBus_.get() != &bus || !box || !box->gameObject().activeInHierarchy() || !box->gameObject().compareTag("PlayerBody")) {
        box = nullptr;
        for (BoxCollider* b : bus.getComponentsInChildren<BoxCollider>())
            if (b->gameObject().compareTag("PlayerBody")) {
                box = b;
                break;
            }
        outlineBus_ = Handle<GameObject>(bus);
        bodyBox_ = Handle<BoxCollider>(box);
    }
    if (!box) return false;
    const Transform& b = box->gameObject().transform();
    // The middle of the box's rear face goes to the world and back into the bus's frame, so the
    // body object's own offset and rotation count.
    out.rearEnd = tf.inverseTransformPoint(b.transformPoint(box->center - glm::vec3(0.0f, 0.0f, box->size.z / 2))).z;
    out.halfWidth = box->size.x / 2;
    return true;
}

void TailSwing::lateUpdate() {
    GameObject* bus = G_manager::car().get();
    BusController* controller = bus ? bus->getComponent<BusController>() : nullptr;
    const Rigidbody* body = bus ? bus->getComponent<Rigidbody>() : nullptr;
    const float steer = controller ? controller->steerAngle() : 0.0f;
    Outline outline;
    // The order matters: the null tests guard the calls after them, and outlineOf comes last so
    // that the wheels and box are measured only when the cheaper tests have passed.
    if (!on_ || !controller || !body || body->isFrozen() || !controller->enabled() || controller->isReverse() ||
        std::fabs(controller->speedKmh()) >= slowerThanKmh || std::fabs(steer) < leastSteer ||
        !outlineOf(*bus, *controller, outline))
        return hide();

    const Transform& tf = bus->transform();
    const glm::vec3 origin = tf.position();
    // Flattened and normalised again, so the band stays level and keeps its size when the bus
    // pitches or leans.
    const glm::vec3 forward = glm::normalize(flat(tf.forward())), right = glm::normalize(flat(tf.right()));
    auto world = [&](glm::vec3 local, float lift) {
        return origin + right * local.x + forward * local.z + glm::vec3(0.0f, lift, 0.0f);
    };
    // The band's edges, then the same paths pushed out by the clearance, away from the band: something
    // there is near. Kept between frames for their storage.
    auto& [inner, outer] = paths_[0];
    Outline wide = outline;
    wide.halfTrack = std::max(0.0f, outline.halfTrack - clearance);
    wide.halfWidth = outline.halfWidth + clearance;
    wide.rearEnd = outline.rearEnd - clearance;
    const std::array<Outline, 2> outlines{outline, wide};
    // Fills paths_[0] with the band's edges and paths_[1] with the shifted ones. `inner` and
    // `outer` stay valid, since the vectors are refilled in place.
    edgesInto(outlines, steer, sweepLength, segments, paths_);

    // Without a physics world no ray meets anything, and the band shows only near a bay.
    PhysicsWorld* physics = engine().system<PhysicsWorld>();
    const uint32_t mask = physics ? physics->layerMatrix().mask(bus->layer()) : 0u;
    // Where the rays look, in the world; one search of the world for the whole strip they lie in, then
    // each ray against what it found.
    glm::vec3 low = world(inner.front(), kTailHeight), high = low;
    // k / 2 picks the outline and k % 2 the edge, so k = 3 is the shifted outer path. Path numbers
    // below depend on this order.
    for (int k = 0; k < 4; ++k) {
        std::vector<glm::vec3>& out = rayPaths_[size_t(k)];
        out.clear();
        for (glm::vec3 p : paths_[size_t(k / 2)][size_t(k % 2)]) {
            const glm::vec3 w = world(p, kTailHeight);
            out.push_back(w);
            low = glm::min(low, w), high = glm::max(high, w);
        }
    }
    // The bounds have to cover all four paths by now, because the rays test only what is gathered
    // here.
    if (physics) physics->gather(low, high, mask, body, nearby_);
    auto meets = [&](int path, int i) {
        if (!physics) return false;
        const glm::vec3 a = rayPaths_[size_t(path)][size_t(i)], b = rayPaths_[size_t(path)][size_t(i) + 1];
        // The direction is divided by this length, so a piece with no extent is skipped.
        float length = glm::distance(a, b);
        return length > 1e-4f && physics->raycast(nearby_, a, (b - a) / length, length).has_value();
    };
    // Has to match the order in which rayPaths_ was filled.
    enum { Inner, Outer, InnerNear, OuterNear };

    bool near = false;
    // A bay close to the bus is enough to show the band, even with nothing in its way.
    if (const GameObject* bay = engine().findWithTag("ParkingObj"))
        near = glm::distance(flat(bay->transform().position()), flat(origin)) < nearBay;
    // Past the first piece where the tail would touch something the rest of the band is red too, so no
    // ray need look further.
    int firstHit = segments;
    // The loop ends at the first piece that is hit. Once `near` is true the shifted paths are no
    // longer tested, which saves their rays.
    for (int i = 0; i < segments && firstHit == segments; ++i) {
        if (meets(Inner, i) || meets(Outer, i))
            firstHit = i;
        else
            near = near || meets(InnerNear, i) || meets(OuterNear, i);
    }
    if (!near && firstHit == segments) return hide();

    if (GameObject* band = band_.get(); band && !band->activeSelf()) band->setActive(true);
    // Stretches a piece between two points. The extra 0.02 m makes it reach 1 cm past each end, so
    // neighbours overlap and leave no gap.
    auto lay = [&](MeshRenderer* r, glm::vec3 from, glm::vec3 to, float width, Color color) {
        if (!r) return;
        glm::vec3 a = world(from, kBandLift), b = world(to, kBandLift);
        glm::vec3 along = b - a;
        float length = glm::length(flat(along));
        // A piece with no length has no direction of its own, so it takes the bus's and a tiny
        // length.
        if (length < 1e-4f) along = forward, length = 1e-3f;
        Transform& t = r->transform();
        // Taking x before z gives the yaw from +Z: a piece along +Z gets 0 degrees, one along +X
        // gets 90.
        t.setPositionAndRotation((a + b) * 0.5f, Transform::fromEuler({0.0f, std::atan2(along.x, along.z) / kDegrees, 0.0f}));
        t.setLocalScale({width, 1.0f, length + 0.02f});
        r->color = color;
    };
    hitPieces_ = 0;
    for (int i = 0; i < segments; ++i) {
        const size_t k = size_t(i);
        // With 8 segments and a first hit at 5, pieces 5, 6 and 7 turn red and hitPieces_ ends at
        // 3. Without a hit firstHit equals `segments` and none do.
        const bool blocked = i >= firstHit;
        hitPieces_ += blocked ? 1 : 0;
        const Color edge = blocked ? hitColor : edgeColor;
        lay(inner_[k].get(), inner[k], inner[k + 1], kEdgeWidth, edge);
        lay(outer_[k].get(), outer[k], outer[k + 1], kEdgeWidth, edge);
        const glm::vec3 in = (inner[k] + inner[k + 1]) * 0.5f, out = (outer[k] + outer[k + 1]) * 0.5f;
        // `step` is the average advance of the two edges over this piece, which gives the fill its
        // direction and length.
        const glm::vec3 middle = (in + out) * 0.5f, step = ((inner[k + 1] + outer[k + 1]) - (inner[k] + outer[k])) * 0.5f;
        // At right angles to the advance. The tiny offset keeps normalize from dividing by zero
        // when the piece does not advance.
        const glm::vec3 across = glm::normalize(glm::vec3(step.z, 0.0f, -step.x) + glm::vec3(1e-6f, 0.0f, 0.0f));
        // Takes the hit colour but keeps the fill's own opacity.
        const Color fill = blocked ? Color(hitColor.r, hitColor.g, hitColor.b, fillColor.a) : fillColor;
        // The width is the part of the gap between the edges that lies across the piece; its sign
        // changes with the side of the turn, hence fabs.
        lay(fill_[k].get(), middle - step * 0.5f, middle + step * 0.5f, std::fabs(glm::dot(out - in, across)), fill);
    }
}

}  // namespace kerb::game
