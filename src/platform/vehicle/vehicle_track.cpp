/*
 * Measures how a bus drives by running scripted manoeuvres on flat ground in an engine of its own.
 * Each run gets a new bus from start(), copied from template_, which must be set by then, and ends
 * with finish(), after which the bus may not be used. In between, step() writes the command that
 * the bus reads through script_ and advances one fixed step, and cruise() does so while holding a
 * speed. measure() calls the runs in turn and collects their figures.
 */
#include "platform/vehicle/vehicle_track.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/frame_clock.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb {
namespace {

constexpr float kStep = FrameClock::kFixedStep;
constexpr float kGravity = 9.81f;
constexpr float kResponseYawRate = 15.0f;  // degrees per second: turning in, well short of the full turn
const glm::vec3 kStartLine{0.0f, 0.0f, -1900.0f};  // facing +Z, the length of the ground ahead

// Degrees turned from `from` to `to` the shorter way round, right positive.
float turned(float from, float to) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }

// Positive with the right side raised. The clamp keeps a rounding error just past 1 from making
// asin return NaN.
float rollDegrees(const Transform& t) { return glm::degrees(std::asin(std::clamp(t.right().y, -1.0f, 1.0f))); }

// The sideways pull on the body, in g, smoothed over a fifth of a second as a passenger feels it.
class LateralPull {
public:
    // Starting from the current velocity keeps the first sample from seeing a false jump. sample()
    // divides by kStep, so it must be called once per step.
    explicit LateralPull(const Rigidbody& body) : body_(body), last_(body.velocity()) {}
    float sample() {
        glm::vec3 v = body_.velocity();
        glm::vec3 right = body_.transform().right();
        // Flattened so that vertical bumps do not count as sideways pull when the body rolls.
        right.y = 0.0f;
        float pull = glm::dot((v - last_) / kStep, glm::length(right) > 0.0f ? glm::normalize(right) : right);
        last_ = v;
        window_[next_++ % kWindow] = pull;
        float sum = 0.0f;
        for (float a : window_) sum += a;
        // The sign is dropped after averaging, so quick swings left and right cancel. The window
        // starts at zero and is full after ten samples.
        return std::fabs(sum / float(kWindow)) / kGravity;
    }

private:
    static constexpr int kWindow = 10;
    const Rigidbody& body_;
    glm::vec3 last_;
    float window_[kWindow] = {};
    int next_ = 0;
};

// Across a closed path: twice its mean distance from its centre.
float diameter(const std::vector<glm::vec3>& path) {
    if (path.empty()) return 0.0f;
    glm::vec3 centre(0.0f);
    for (glm::vec3 p : path) centre += p;
    centre /= float(path.size());
    float radius = 0.0f;
    // Height is ignored. The mean of the points is the circle's centre only if they are spread
    // evenly round it, which a steady speed over one full turn gives.
    for (glm::vec3 p : path) radius += glm::length(glm::vec2(p.x - centre.x, p.z - centre.z));
    return 2.0f * radius / float(path.size());
}

}  // namespace

VehicleTrack::VehicleTrack() {
    engine_.addSystem(std::make_unique<PhysicsWorld>(engine_));
    GameObject& ground = engine_.createObject("Ground");
    // A box 1 m thick centred at -0.5 puts the surface at height 0.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {4000, 1, 4000};
}

void VehicleTrack::step(float vertical, float horizontal) {
    script_->command = {vertical, horizontal, false};
    engine_.frame(kStep);
}

void VehicleTrack::cruise(BusController& bus, float kmh, float horizontal) {
    // Full pedal from about 3.3 km/h off the target, proportional within: at 38 for a target of 40
    // the throttle is 0.6, and above the target it brakes.
    step(std::clamp((kmh - bus.speedKmh()) * 0.3f, -1.0f, 1.0f), horizontal);
}

BusController& VehicleTrack::start() {
    GameObject& object = engine_.instantiate(*template_, kStartLine, glm::quat(1, 0, 0, 0));
    BusController& bus = *object.getComponent<BusController>();
    // Set before the first frame, so the bus does not read the player's input.
    bus.setInput(script_);
    // Settle on the springs under the hand brake, then release everything.
    script_->command = {0.0f, 0.0f, true};
    for (int i = 0; i < 100; ++i) engine_.frame(kStep);
    script_->command = {};
    engine_.frame(kStep);
    return bus;
}

void VehicleTrack::finish(BusController& bus) {
    script_->command = {};
    engine_.destroy(bus.gameObject());
    // Runs a frame after the destruction, before another start() puts a bus on the same spot.
    engine_.frame(kStep);
}

VehicleTrack::Launch VehicleTrack::launch() {
    BusController& bus = start();
    Launch out{kNever, kNever, 0.0f};
    float t = 0.0f, lastTop = 0.0f, sinceGain = 0.0f;
    // Ends at the far edge of the ground, after 150 s, or after 5 s without progress.
    while (t < 150.0f && sinceGain < 5.0f && bus.transform().position().z < -kStartLine.z) {
        step(1.0f, 0.0f);
        t += kStep;
        float kmh = bus.speedKmh();
        // The time only grows, so the minimum keeps the first crossing; a speed not reached stays
        // kNever.
        if (kmh >= 30.0f) out.zeroTo30 = std::min(out.zeroTo30, t);
        if (kmh >= 50.0f) out.zeroTo50 = std::min(out.zeroTo50, t);
        out.topSpeed = std::max(out.topSpeed, kmh);
        // Compared with the last counted gain, not the last step, so a slow creep still counts
        // once it adds up to more than 0.2 km/h.
        if (out.topSpeed > lastTop + 0.2f) {
            lastTop = out.topSpeed;
            sinceGain = 0.0f;
        } else {
            sinceGain += kStep;
        }
    }
    finish(bus);
    return out;
}

VehicleTrack::Stop VehicleTrack::brake(float fromKmh) {
    BusController& bus = start();
    Rigidbody& body = *bus.gameObject().getComponent<Rigidbody>();
    // Given its speed outright instead of driving up to it; 80 km/h is 22.2 m/s.
    body.setVelocity(bus.transform().forward() * (fromKmh / 3.6f));
    glm::vec3 from = bus.transform().position();
    Stop out;
    // Stops just short of standstill, as a brake held on there would engage reverse.
    for (float t = 0.0f; t < 30.0f && bus.speed() > 0.05f; t += kStep) {
        step(-1.0f, 0.0f);
        float dip = -glm::degrees(std::asin(std::clamp(bus.transform().forward().y, -1.0f, 1.0f)));
        out.peakPitch = std::max(out.peakPitch, dip);
    }
    // Read before finish(), which destroys the bus.
    glm::vec3 to = bus.transform().position();
    finish(bus);
    out.distance = glm::length(glm::vec2(to.x - from.x, to.z - from.z));
    return out;
}

VehicleTrack::Turn VehicleTrack::turn(float kmh) {
    BusController& bus = start();
    const Rigidbody& body = *bus.gameObject().getComponent<Rigidbody>();
    for (float t = 0.0f; t < 40.0f && bus.speedKmh() < kmh - 0.5f; t += kStep) cruise(bus, kmh, 0.0f);
    // A hundred more steps let speed and body settle before the steering input.
    for (int i = 0; i < 100; ++i) cruise(bus, kmh, 0.0f);

    Turn out;
    LateralPull pull(body);
    std::vector<glm::vec3> paths[2];
    float angle = 0.0f, lastYaw = bus.transform().yaw();
    // A quarter turn to settle, then one full circle to measure: 450 degrees in all, or 120 s at
    // most.
    for (float t = 0.0f; t < 120.0f && angle < 90.0f + 360.0f; t += kStep) {
        cruise(bus, kmh, 1.0f);
        float yaw = bus.transform().yaw();
        // Summing small differences carries the angle past 360: from 359 to 1 adds 2.
        angle += turned(lastYaw, yaw);
        lastYaw = yaw;
        out.peakRoll = std::max(out.peakRoll, std::fabs(rollDegrees(bus.transform())));
        out.peakLateralG = std::max(out.peakLateralG, pull.sample());
        // Only the wheel paths wait for this; the roll and pull peaks above include the turn-in.
        if (angle < 90.0f) continue;  // the turn settles first
        for (size_t w = 0; w < 2 && w < bus.frontWheels.size(); ++w)
            if (const WheelCollider* wheel = bus.frontWheels[w].get()) paths[w].push_back(wheel->worldPosition());
    }
    // The larger circle is the outer front wheel's; an unfinished one gives kNever.
    out.circle = angle >= 90.0f + 360.0f ? std::max(diameter(paths[0]), diameter(paths[1])) : kNever;
    finish(bus);
    return out;
}

float VehicleTrack::steerResponse(float kmh) {
    BusController& bus = start();
    const Rigidbody& body = *bus.gameObject().getComponent<Rigidbody>();
    for (float t = 0.0f; t < 40.0f && bus.speedKmh() < kmh - 0.5f; t += kStep) cruise(bus, kmh, 0.0f);
    for (int i = 0; i < 100; ++i) cruise(bus, kmh, 0.0f);
    float seconds = kNever, last = 0.0f;
    for (int i = 1; i <= 250 && seconds == kNever; ++i) {
        cruise(bus, kmh, 1.0f);
        float rate = glm::degrees(std::fabs(body.angularVelocity().y));
        if (rate >= kResponseYawRate)  // between the steps, as the rate rose
            seconds = (float(i) - (rate - kResponseYawRate) / std::max(1e-6f, rate - last)) * kStep;
        last = rate;
    }
    finish(bus);
    return seconds;
}

bool VehicleTrack::tipsAtFullLock(float kmh) {
    BusController& bus = start();
    for (float t = 0.0f; t < 60.0f && bus.speedKmh() < kmh; t += kStep) step(1.0f, 0.0f);
    bool tipped = false;
    for (int i = 0; i < 400 && !tipped; ++i) {
        step(1.0f, 1.0f);
        // Below 0.5 the bus leans more than 60 degrees from upright.
        tipped = bus.transform().up().y < 0.5f;
    }
    finish(bus);
    return tipped;
}

TrackFigures VehicleTrack::measure() {
    TrackFigures f;
    Launch l = launch();
    f.topSpeed = l.topSpeed;
    f.zeroTo30 = l.zeroTo30;
    f.zeroTo50 = l.zeroTo50;
    Stop stop = brake(80.0f);
    f.brake80 = stop.distance;
    f.brakePitch = stop.peakPitch;
    Turn slow = turn(10.0f), fast = turn(40.0f);
    f.circle10 = slow.circle;
    f.circle40 = fast.circle;
    f.peakRoll = std::max(slow.peakRoll, fast.peakRoll);
    f.peakLateralG = std::max(slow.peakLateralG, fast.peakLateralG);
    f.steerResponse = steerResponse(30.0f);
    // Needs the launch result. Top speed is approached slowly, so aiming 2 km/h lower ends the
    // run-up sooner.
    f.tipsAtTopSpeed = tipsAtFullLock(l.topSpeed - 2.0f);
    return f;
}

}  // namespace kerb
