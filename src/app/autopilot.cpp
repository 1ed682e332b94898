#include "app/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/level/finishpoint.h"
#include "app/level_watch.h"
#include "game/level/g_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/nav/road_graph.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::app {
namespace {

// Driving style, in metres and seconds.
constexpr float kCruise = 13.5f;          // m/s on a clear street (about 50 km/h)
constexpr float kLateral = 1.8f;          // m/s² of sideways pull a bend may ask of the passengers
constexpr float kPlanBrake = 1.5f;        // m/s² of braking planned for before a bend
constexpr float kStopBrake = 0.9f;        // m/s² of braking planned for before the stop
constexpr float kBendHorizon = 60.0f;     // how far ahead bends are looked for
constexpr float kStopMargin = 0.2f;       // the bus counts as at the stop this short of it
constexpr float kCreep = 0.4f;            // m/s, the slowest the bus rolls towards the stop
constexpr float kOvershoot = 0.9f;        // past the stop by this much, the bus backs up and tries again
constexpr float kOffRoute = 8.0f;         // metres off the way before it is planned again
constexpr float kStandOff = 3.5f;         // metres kept to whatever stands ahead
constexpr float kObstacleBrake = 2.5f;    // m/s² of braking planned for before an obstacle
constexpr float kStuckAfter = 4.0f;       // seconds standing still though it should move
constexpr float kBlockedPatience = 20.0f; // seconds waiting behind something before backing up
constexpr float kParkPatience = 4.0f;     // seconds at the stop before the bus is served (the gauge needs 2)
constexpr float kReverseSpeed = 1.8f;     // m/s when backing up
constexpr float kReverseTime = 8.0f;      // seconds of backing up at most
constexpr float kStandstill = 0.5f;       // m/s: the bus changes direction below this when the brake is held
constexpr float kInsideMargin = 0.1f;     // metres a parking collider's centre keeps inside a sensor

const char* const kParkingObj = "ParkingObj";
const char* const kParkingCollider = "ParkingCollider";

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

glm::vec3 flatDirection(glm::vec3 v) {
    v = flat(v);
    float l = glm::length(v);
    return l > 1e-4f ? v / l : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 rightOf(glm::vec3 forward) { return {forward.z, 0.0f, -forward.x}; }

// The middle of an axle's wheels, or `fallback` when the bus has none there.
glm::vec3 axle(const std::vector<Handle<WheelCollider>>& wheels, glm::vec3 fallback) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (const auto& h : wheels)
        if (const WheelCollider* w = h.get()) {
            sum += w->transform().position();
            ++n;
        }
    return n ? sum / float(n) : fallback;
}

glm::vec3 colliderCentre(const Collider& c) { return c.gameObject().transform().transformPoint(c.center); }

// The two sensors of a bay: its children "Cube1" and "Cube2" (its first two children otherwise).
std::pair<GameObject*, GameObject*> sensorsOf(GameObject& bay) {
    GameObject* a = bay.findChild("Cube1");
    GameObject* b = bay.findChild("Cube2");
    if ((!a || !b) && bay.childCount() >= 2) {
        a = &bay.child(0);
        b = &bay.child(1);
    }
    return {a, b};
}

glm::vec3 sensorCentre(GameObject& sensor) {
    if (const BoxCollider* box = sensor.getComponent<BoxCollider>()) return colliderCentre(*box);
    return sensor.transform().position();
}

bool inside(const GameObject& sensor, glm::vec3 point) {
    const BoxCollider* box = sensor.getComponent<BoxCollider>();
    if (!box) return false;
    glm::vec3 local = sensor.transform().inverseTransformPoint(point) - box->center;
    glm::vec3 half = box->size * 0.5f;
    return std::fabs(local.x) <= half.x - kInsideMargin && std::fabs(local.z) <= half.z - kInsideMargin &&
           std::fabs(local.y) <= half.y;
}

}  // namespace

Autopilot::Autopilot(Engine& engine) : engine_(engine) {}

Autopilot::~Autopilot() {
    if (InputSystem* input = engine_.system<InputSystem>()) input->clear(InputSource::Script);
}

void Autopilot::note(const std::string& event) {
    if (event == lastNote_) return;
    lastNote_ = event;
    Log::line("autopilot: " + event);
}

void Autopilot::apply(InputSystem& input, const Controls& c) {
    input.setAxis(InputSource::Script, "Vertical", c.vertical);
    input.setAxis(InputSource::Script, "Horizontal", c.horizontal);
    input.setButton(InputSource::Script, "Jump", c.handBrake);
}

void Autopilot::drive() {
    InputSystem* input = engine_.system<InputSystem>();
    if (!input) return;
    const Controls hold{0.0f, 0.0f, true};
    game::G_manager* level = game::G_manager::Instance().get();
    if (!level || !level->gameObject().activeInHierarchy()) {
        apply(*input, Controls{});
        return;
    }
    if (LevelWatch::behindObjectives(*level)) LevelWatch::dismissObjectives(engine_, *level);

    GameObject* failedPanel = level->levelfailed_panel.get();
    GameObject* bus = game::G_manager::car().get();
    if (!bus || !bus->activeInHierarchy() || level->completionBegun() ||
        (failedPanel && failedPanel->activeInHierarchy())) {
        phase_ = Phase::Waiting;
        apply(*input, hold);
        return;
    }
    if (bus != bus_.object.get()) {
        learnBus(*bus);
        plan_.reset();
        phase_ = Phase::Waiting;
    }
    BusController* controller = bus->getComponent<BusController>();
    Rigidbody* body = bus->getComponent<Rigidbody>();
    if (!controller || !body) {
        apply(*input, hold);
        return;
    }
    // Boarding: the bus is frozen and its controller off until the passenger is aboard.
    if (body->isFrozen() || !controller->isActiveAndEnabled() || level->isAnimation) {
        phase_ = Phase::Waiting;
        plan_.reset();
        apply(*input, hold);
        return;
    }
    GameObject* target = goal();
    if (!target) {
        phase_ = Phase::Waiting;
        apply(*input, hold);
        return;
    }
    if (target != goal_.get()) {
        goal_ = target;
        plan_.reset();
        if (phase_ != Phase::Reversing) phase_ = Phase::Waiting;
    }

    const float step = engine_.clock().deltaTime();
    if (phase_ == Phase::Reversing) {
        apply(*input, reverse(*bus, *controller, step));
        return;
    }
    if (!plan_ && !makePlan(*target, *bus)) {
        apply(*input, hold);
        return;
    }
    if (phase_ == Phase::Parked) {
        phaseTime_ += step;
        if (target->compareTag(kParkingObj) && phaseTime_ > kParkPatience && !parkedInBay(*target, *bus)) {
            note("not inside the bay at " + target->path() + ", backing up to try again");
            startReversing(bus->transform().position(), RoutePlanner::kLinedUp * 0.6f, false);
        }
        apply(*input, hold);
        return;
    }
    apply(*input, follow(*bus, *controller, step));
}

GameObject* Autopilot::goal() const {
    // The goal stands until it is served or gone: a new bay opens only after a boarding.
    if (GameObject* current = goal_.get(); current && current->activeInHierarchy() && !current->destroyPending())
        return current;
    if (GameObject* bay = engine_.findWithTag(kParkingObj)) return bay;
    if (game::Finishpoint* finish = engine_.findObjectOfType<game::Finishpoint>()) return &finish->gameObject();
    return nullptr;
}

void Autopilot::learnBus(GameObject& bus) {
    bus_ = Bus{};
    bus_.object = bus;
    const Transform& t = bus.transform();
    glm::vec3 sum(0.0f);
    int n = 0;
    for (const Collider* c : bus.getComponentsInChildren<Collider>(true)) {
        if (c->gameObject().compareTag(kParkingCollider)) {
            sum += t.inverseTransformPoint(colliderCentre(*c));
            ++n;
        }
        if (const auto* box = dynamic_cast<const BoxCollider*>(c); box && c->gameObject().compareTag("PlayerBody")) {
            glm::vec3 nose = box->gameObject().transform().transformPoint(box->center + glm::vec3(0, 0, box->size.z * 0.5f));
            bus_.halfLength = t.inverseTransformPoint(nose).z;
        }
    }
    if (n) bus_.parkingOffset = sum / float(n);
}

bool Autopilot::makePlan(GameObject& target, GameObject& bus) {
    RoutePlanner planner(engine_.findObjectOfType<RoadGraph>());
    const Transform& t = bus.transform();
    if (target.compareTag(kParkingObj)) {
        auto [a, b] = sensorsOf(target);
        if (!a || !b) {
            note("the bay " + target.path() + " has no sensors \"Cube1\" and \"Cube2\"");
            return false;
        }
        plan_ = planner.toBay(t.position(), t.forward(), sensorCentre(*a), sensorCentre(*b), bus_.parkingOffset);
    } else {
        glm::vec3 at = target.transform().position();
        if (const BoxCollider* box = target.getComponent<BoxCollider>()) at = colliderCentre(*box);
        plan_ = planner.toPoint(t.position(), t.forward(), at);
    }
    if (!plan_) {
        note("no way along the lanes to " + target.path());
        return false;
    }
    note("driving to " + target.path() + ", " + std::to_string(int(plan_->path.length())) + " m");
    tracking_ = false;
    progress_ = 0.0f;
    phase_ = Phase::Driving;
    phaseTime_ = stuckTime_ = blockedTime_ = 0.0f;
    return true;
}

bool Autopilot::parkedInBay(GameObject& bay, GameObject& bus) const {
    auto [a, b] = sensorsOf(bay);
    if (!a || !b) return false;
    bool inA = false, inB = false;
    for (const Collider* c : bus.getComponentsInChildren<Collider>()) {
        if (!c->gameObject().compareTag(kParkingCollider)) continue;
        glm::vec3 p = colliderCentre(*c);
        inA = inA || inside(*a, p);
        inB = inB || inside(*b, p);
    }
    return inA && inB;
}

Autopilot::Controls Autopilot::follow(GameObject& bus, BusController& controller, float step) {
    const Transform& tf = bus.transform();
    const glm::vec3 origin = tf.position();
    const glm::vec3 forward = flatDirection(tf.forward());
    const glm::vec3 rear = axle(controller.rearWheels, origin - forward * 2.6f);
    const glm::vec3 front = axle(controller.frontWheels, origin + forward * 3.3f);
    const float wheelbase = std::max(2.0f, glm::length(flat(front - rear)));
    const float v = controller.speed();
    const DrivePath& path = plan_->path;

    progress_ = tracking_ ? path.project(rear, progress_, 4.0f, 8.0f + std::fabs(v) * step * 4.0f)
                          : path.project(rear, 0.0f, 0.0f, path.length());
    tracking_ = true;
    if (path.offsetAt(rear, progress_) > kOffRoute) {
        note("off the way to " + goal_->path() + ", planning again");
        plan_.reset();
        return pedals(0.0f, controller);
    }
    const float remaining = plan_->stopAlong - (progress_ + glm::dot(flat(origin - rear), forward));
    const bool toBay = goal_->compareTag(kParkingObj);
    if (remaining <= kStopMargin || (toBay && remaining < 1.0f && parkedInBay(*goal_, bus))) {
        phase_ = Phase::Parked;
        phaseTime_ = 0.0f;
        return pedals(0.0f, controller);
    }

    // Steering: pure pursuit of a point on the way ahead of the rear axle.
    Controls c;
    const float look = std::clamp(3.0f + 0.9f * std::fabs(v), 7.0f, 16.0f);
    const glm::vec3 aim = path.pointAt(progress_ + look);
    const glm::vec3 toAim = flat(aim - rear);
    const float alpha = std::atan2(glm::dot(toAim, rightOf(forward)), glm::dot(toAim, forward));
    const float delta = std::atan(2.0f * wheelbase * std::sin(alpha) / std::max(glm::length(toAim), 1.0f));
    const float fade = std::clamp(std::fabs(v) * 3.6f / std::max(1.0f, controller.steerFadeSpeed), 0.0f, 1.0f);
    const float lock = controller.maxSteerAngle + (controller.highSpeedSteerAngle - controller.maxSteerAngle) * fade;
    c.horizontal = std::clamp(glm::degrees(delta) / std::max(lock, 1.0f), -1.0f, 1.0f);

    // Speed: the street's, less for the bends ahead, the stop and whatever stands in the way.
    // The stop's limit first: the lower the speed it leaves, the shorter the look for bends.
    float wanted = std::min(kCruise, controller.topSpeed / 3.6f - 2.5f);
    wanted = std::min(wanted, std::max(kCreep, std::sqrt(2.0f * kStopBrake * (remaining - kStopMargin))));
    constexpr float kBendSpacing = 2.0f;
    path.forEachCurvatureAlong(progress_ + wheelbase * 0.5f, kBendSpacing, int(kBendHorizon / kBendSpacing) + 1, 3.0f,
                               [&](int i, float bend) {
                                   if (bend >= 1e-3f) {
                                       const float safe = std::sqrt(kLateral / bend), ahead = kBendSpacing * float(i);
                                       wanted = std::min(wanted, std::sqrt(safe * safe + 2.0f * kPlanBrake * ahead));
                                   }
                                   // From the next bend on, the braking room alone allows the speed wanted:
                                   // no bend there, however sharp, can lower it.
                                   const float next = kBendSpacing * float(i + 1);
                                   return std::sqrt(2.0f * kPlanBrake * next) < wanted;
                               });
    if (remaining < -kOvershoot) {
        note("past the stop at " + goal_->path() + ", backing up to try again");
        startReversing(origin, RoutePlanner::kLinedUp * 0.6f, false);
        return pedals(0.0f, controller);
    }

    Rigidbody* body = bus.getComponent<Rigidbody>();
    glm::vec3 toward = flatDirection(aim - (origin + forward * bus_.halfLength));
    if (glm::dot(toward, forward) < 0.3f) toward = forward;
    float range = 5.0f + std::fabs(v) * 1.5f + v * v / (2.0f * kObstacleBrake);
    float gap = clearAhead(bus, *body, toward, std::min(range, std::max(remaining, 0.0f) + 1.0f));
    bool blocked = false;
    if (std::isfinite(gap)) {
        float limit = gap <= kStandOff ? 0.0f : std::sqrt(2.0f * kObstacleBrake * (gap - kStandOff));
        blocked = limit < kCreep;
        wanted = std::min(wanted, blocked ? 0.0f : limit);
    }

    if (blocked) {
        stuckTime_ = 0.0f;
        blockedTime_ += step;
        if (blockedTime_ > kBlockedPatience) {
            note("blocked on the way to " + goal_->path() + ", backing up");
            startReversing(origin, 6.0f, true);
        }
    } else {
        blockedTime_ = 0.0f;
        stuckTime_ = wanted > 1.0f && std::fabs(v) < 0.3f ? stuckTime_ + step : 0.0f;
        if (stuckTime_ > kStuckAfter) {
            note("stuck on the way to " + goal_->path() + ", backing up");
            startReversing(origin, 6.0f, true);
        }
    }
    Controls p = pedals(wanted, controller);
    p.horizontal = c.horizontal;
    return p;
}

Autopilot::Controls Autopilot::reverse(GameObject& bus, BusController& controller, float step) {
    const Transform& tf = bus.transform();
    const glm::vec3 origin = tf.position();
    const glm::vec3 forward = flatDirection(tf.forward());
    phaseTime_ += step;
    Rigidbody* body = bus.getComponent<Rigidbody>();
    float behind = clearAhead(bus, *body, -forward, 2.5f);
    bool done = glm::length(flat(origin - reverseFrom_)) >= reverseDistance_ || phaseTime_ > kReverseTime ||
                std::isfinite(behind);
    if (done) {
        phase_ = Phase::Driving;
        phaseTime_ = stuckTime_ = blockedTime_ = 0.0f;
        if (replanAfterReverse_ || !plan_) {
            plan_.reset();
        } else {
            // Back on the same way, a little further back along it than before.
            glm::vec3 rear = axle(controller.rearWheels, origin - forward * 2.6f);
            progress_ = plan_->path.project(rear, progress_, reverseDistance_ + 5.0f, 2.0f);
        }
        return pedals(0.0f, controller);
    }
    Controls c = pedals(-kReverseSpeed, controller);
    if (plan_ && !replanAfterReverse_) {
        // Backing out of a bay: keep the bus lined up with the way in. Reversing, the steering turns the
        // nose the other way.
        glm::vec3 along = plan_->heading;
        float error = std::atan2(glm::dot(along, rightOf(forward)), glm::dot(along, forward));
        c.horizontal = std::clamp(-2.0f * error, -1.0f, 1.0f);
    }
    return c;
}

void Autopilot::startReversing(glm::vec3 from, float distance, bool replan) {
    phase_ = Phase::Reversing;
    phaseTime_ = 0.0f;
    reverseFrom_ = from;
    reverseDistance_ = distance;
    replanAfterReverse_ = replan;
}

float Autopilot::clearAhead(GameObject& bus, Rigidbody& body, glm::vec3 toward, float range) {
    PhysicsWorld* physics = engine_.system<PhysicsWorld>();
    if (!physics || range <= 0.0f) return INFINITY;
    const Transform& tf = bus.transform();
    const glm::vec3 forward = flatDirection(tf.forward());
    const float side = glm::dot(toward, forward) >= 0.0f ? 1.0f : -1.0f;
    const glm::vec3 nose = tf.position() + forward * (side * (bus_.halfLength + 0.2f)) + glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 across = rightOf(forward);
    const std::array<float, 3> offsets{0.0f, -1.0f, 1.0f};
    // One search of the world for the strip the three rays lie in, then each ray against what it found.
    glm::vec3 low = nose, high = nose;
    for (float offset : offsets)
        for (float along : {0.0f, range}) {
            const glm::vec3 p = nose + across * offset + toward * along;
            low = glm::min(low, p), high = glm::max(high, p);
        }
    physics->gather(low, high, physics->layerMatrix().mask(bus.layer()), &body, ahead_);
    float nearest = INFINITY;
    for (float offset : offsets) {
        std::optional<RayHit> hit = physics->raycast(ahead_, nose + across * offset, toward, range);
        // The ground, a kerb or a ramp faces up; only what stands in the way counts.
        if (hit && hit->normal.y < 0.6f) nearest = std::min(nearest, hit->distance);
    }
    return nearest;
}

Autopilot::Controls Autopilot::pedals(float wanted, const BusController& controller) {
    Controls c;
    const float v = controller.speed();
    const float direction = controller.isReverse() ? -1.0f : 1.0f;
    if (wanted == 0.0f) {
        // Below walking pace the hand brake holds it: the brake pedal held there would change direction.
        if (std::fabs(v) > kStandstill + 0.1f)
            c.vertical = -direction * std::clamp(std::fabs(v) * 0.4f, 0.3f, 1.0f);
        else
            c.handBrake = true;
        return c;
    }
    if ((wanted > 0.0f) != (direction > 0.0f)) {
        // The wrong way: the brake pedal stops the bus and, held at a standstill, changes direction.
        c.vertical = wanted > 0.0f ? 1.0f : -1.0f;
        return c;
    }
    const float error = std::fabs(wanted) - v * direction;  // positive: too slow
    if (error > 0.0f) {
        c.vertical = direction * std::clamp(0.35f * error + 0.05f, 0.0f, 1.0f);
    } else if (error < -0.4f) {
        if (std::fabs(v) < kStandstill + 0.1f)
            c.handBrake = true;
        else
            c.vertical = -direction * std::clamp(0.3f * -error, 0.15f, 1.0f);
    }
    return c;
}

}  // namespace kerb::app
