/*
 * Drives a bus from pedal and steering input through an automatic gearbox, once per physics step.
 * fixedUpdate reads the input, settles the direction of travel, lets shiftGears choose a gear from
 * the rear wheels' speed, then turns engine torque into motor and brake torque on the wheels.
 * Steering and anti-roll forces follow. The direction, gear and two timers last between steps:
 * holdTimer_ measures a held brake at standstill, and shiftTimer_ cuts the drive while a shift
 * runs. Disabling the component leaves the wheels braked.
 */
#include "platform/vehicle/bus_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/player_vehicle_input.h"

namespace kerb {
namespace {

constexpr float kStandstill = 0.5f;     // m/s: slow enough to change direction
constexpr float kGovernorBand = 1.5f;   // km/h below the top speed over which the drive fades out

// Handles that give no wheel are left out of both sum and count, and with none left the result is
// 0 rather than a division by zero.
float averageRpm(const std::vector<Handle<WheelCollider>>& wheels) {
    float sum = 0.0f;
    int n = 0;
    for (const auto& h : wheels)
        if (const WheelCollider* w = h.get()) {
            sum += w->rpm();
            ++n;
        }
    return n ? sum / float(n) : 0.0f;
}

template <class Fn>
void each(const std::vector<Handle<WheelCollider>>& wheels, Fn fn) {
    for (const auto& h : wheels)
        if (WheelCollider* w = h.get()) fn(*w);
}

}  // namespace

void BusController::describe(Describe<BusController>& d) {
    d.field("frontWheels", &BusController::frontWheels)
        .field("rearWheels", &BusController::rearWheels)
        .field("torqueCurve", &BusController::torqueCurve)
        .field("peakTorque", &BusController::peakTorque)
        .field("idleRpm", &BusController::idleRpm)
        .field("maxRpm", &BusController::maxRpm)
        .field("upshiftRpm", &BusController::upshiftRpm)
        .field("downshiftRpm", &BusController::downshiftRpm)
        .field("gearRatios", &BusController::gearRatios)
        .field("reverseRatio", &BusController::reverseRatio)
        .field("finalDrive", &BusController::finalDrive)
        .field("efficiency", &BusController::efficiency)
        .field("shiftTime", &BusController::shiftTime)
        .field("topSpeed", &BusController::topSpeed)
        .field("reverseTopSpeed", &BusController::reverseTopSpeed)
        .field("brakeTorque", &BusController::brakeTorque)
        .field("handBrakeTorque", &BusController::handBrakeTorque)
        .field("coastBrakeTorque", &BusController::coastBrakeTorque)
        .field("maxSteerAngle", &BusController::maxSteerAngle)
        .field("highSpeedSteerAngle", &BusController::highSpeedSteerAngle)
        .field("steerFadeSpeed", &BusController::steerFadeSpeed)
        .field("steerRate", &BusController::steerRate)
        .field("antiRoll", &BusController::antiRoll)
        .field("reverseHoldTime", &BusController::reverseHoldTime)
        .op("ToggleGear", &BusController::ToggleGear)
        .contract([](const BusController& c, ContractReport& r) {
            // fixedUpdate has its own answer to each of these: it returns without a body, passes
            // over empty wheel lists, and uses a ratio of 1 without gears.
            const std::string at = " (BusController on " + c.gameObject().path() + ")";
            if (!c.gameObject().getComponent<Rigidbody>()) r.violation("the bus has no Rigidbody" + at);
            if (c.frontWheels.empty() || c.rearWheels.empty())
                r.violation("the bus needs front and rear wheels" + at);
            if (c.gearRatios.empty()) r.violation("the bus has no forward gears" + at);
        });
}

BusController::BusController()
    : torqueCurve{{600, 0.72f, 0}, {1000, 0.92f, 0}, {1300, 1.0f, 0}, {1700, 1.0f, 0}, {2100, 0.86f, 0}, {2400, 0.7f, 0}},
      gearRatios{3.4f, 2.0f, 1.4f, 1.0f} {}

VehicleInput& BusController::input() {
    // The player's input is made on first use only; a source already set in input_ is kept.
    if (!input_.value) input_.value = std::make_shared<PlayerVehicleInput>(engine());
    return *input_.value;
}

Rigidbody* BusController::body() const { return gameObject().getComponent<Rigidbody>(); }

// Signed along the bus's forward axis: negative when rolling backwards, and sideways sliding does
// not count.
float BusController::speed() const {
    const Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

void BusController::ToggleGear() { changeDirection(true); }

// Every change starts again in first gear with the hold timer at zero. reverseByButton_ is true
// only in a reverse entered by the button, and fixedUpdate uses it to decide what the pedals mean.
void BusController::changeDirection(bool byButton) {
    direction_ = -direction_;
    reverseByButton_ = byButton && direction_ < 0;
    holdTimer_ = 0.0f;
    gear_ = 1;
}

// Each point holds rpm in x and a fraction of peakTorque in y, and the points must be in rising
// rpm order. Outside the curve the end values hold. With the default curve, 800 rpm lies halfway
// between 600 and 1000, giving 0.72 + 0.20 * 0.5 = 0.82 of the peak.
float BusController::curveTorque(float rpm) const {
    if (torqueCurve.empty()) return peakTorque;
    if (rpm <= torqueCurve.front().x) return torqueCurve.front().y * peakTorque;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const glm::vec3& a = torqueCurve[i - 1];
        const glm::vec3& b = torqueCurve[i];
        if (rpm <= b.x) {
            float t = b.x > a.x ? (rpm - a.x) / (b.x - a.x) : 1.0f;
            return (a.y + (b.y - a.y) * t) * peakTorque;
        }
    }
    return torqueCurve.back().y * peakTorque;
}

void BusController::shiftGears(float wheelRpm, float step) {
    int gears = int(gearRatios.size());
    // Keeps gear_ a valid index even if gearRatios has become shorter; with no gears it stays at
    // 1.
    gear_ = std::clamp(gear_, 1, std::max(1, gears));
    // No new shift starts while one runs. This comes before the reverse check, so a shift begun
    // going forward still runs out after a change of direction.
    if (shiftTimer_ > 0.0f) {
        shiftTimer_ -= step;
        return;
    }
    if (direction_ < 0 || gears == 0) return;
    float rpm = wheelRpm * gearRatios[size_t(gear_ - 1)] * finalDrive;
    if (rpm > upshiftRpm && gear_ < gears) {
        ++gear_;
        shiftTimer_ = shiftTime;
    } else if (rpm < downshiftRpm && gear_ > 1) {
        // Down only when the lower gear would not overrev.
        float lower = wheelRpm * gearRatios[size_t(gear_ - 2)] * finalDrive;
        // Without this check the box could drop a gear and go straight back up. With ratios 3.4
        // and 2.0, 900 rpm in second would be 1530 in first, so it shifts down only if upshiftRpm
        // is above that.
        if (lower < upshiftRpm) {
            --gear_;
            shiftTimer_ = shiftTime * 0.5f;
        }
    }
}

void BusController::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb) return;
    const float step = engine().clock().fixedDeltaTime();
    DriveInput in = input().read();
    float v = speed();

    float accelerator = std::clamp(in.vertical, 0.0f, 1.0f);
    float brake = std::clamp(-in.vertical, 0.0f, 1.0f);
    // In a reverse reached by holding the brake, the pedals trade places: the brake pedal drives
    // backwards and the accelerator slows the bus. Holding the accelerator at a standstill then
    // leads back to forward by the same rule.
    bool pedalsSwapped = direction_ < 0 && !reverseByButton_;
    if (pedalsSwapped) std::swap(accelerator, brake);

    // Holding the brake at a standstill changes direction (not in a reverse chosen by the button).
    if (!reverseByButton_ && std::fabs(v) < kStandstill && brake > 0.5f && accelerator == 0.0f) {
        holdTimer_ += step;
        // The pedal values keep their old roles for the rest of this step. The accelerator is zero
        // here, so the new direction gets its first torque in the next step.
        if (holdTimer_ >= reverseHoldTime) changeDirection(false);
    } else {
        holdTimer_ = 0.0f;
    }

    // Engine and gearbox. Below idle the clutch slips, so the engine pulls with its idle torque.
    float wheelRpm = std::fabs(averageRpm(rearWheels));
    // Must come before the ratio is looked up, because it also brings gear_ into range.
    shiftGears(wheelRpm, step);
    float ratio = direction_ < 0 ? reverseRatio : (gearRatios.empty() ? 1.0f : gearRatios[size_t(gear_ - 1)]);
    engineRpm_ = std::max(idleRpm, wheelRpm * ratio * finalDrive);
    float torque = engineRpm_ > maxRpm || shiftTimer_ > 0.0f ? 0.0f : curveTorque(engineRpm_);
    float limit = direction_ < 0 ? reverseTopSpeed : topSpeed;
    // Speed is counted along the chosen direction, in km/h. With a limit of 60, the drive is full
    // up to 58.5, half at 59.25 and gone at 60; rolling the other way leaves it full.
    float governor = std::clamp((limit - v * float(direction_) * 3.6f) / kGovernorBand, 0.0f, 1.0f);
    float wheelTorque = torque * ratio * finalDrive * efficiency * accelerator * governor * float(direction_);

    bool idle = accelerator < 0.01f && brake < 0.01f;
    // The torque is shared by the length of the list, so a handle without a wheel still takes its
    // share and the others do not pull harder.
    float perRear = rearWheels.empty() ? 0.0f : wheelTorque / float(rearWheels.size());
    each(frontWheels, [&](WheelCollider& w) {
        w.motorTorque = 0.0f;
        w.brakeTorque = brake * brakeTorque;
    });
    each(rearWheels, [&](WheelCollider& w) {
        // The hand brake cuts the drive as well as braking, so the engine does not pull against
        // it.
        w.motorTorque = in.handBrake ? 0.0f : perRear;
        w.brakeTorque = brake * brakeTorque + (idle ? coastBrakeTorque : 0.0f) + (in.handBrake ? handBrakeTorque : 0.0f);
    });

    steerWheels(in.horizontal, step);
    holdAntiRoll(frontWheels);
    holdAntiRoll(rearWheels);
}

void BusController::steerWheels(float input, float step) {
    // The steering limit slides from maxSteerAngle at rest to highSpeedSteerAngle at
    // steerFadeSpeed and beyond. The floor of 1 prevents a division by zero.
    float fade = std::clamp(std::fabs(speedKmh()) / std::max(1.0f, steerFadeSpeed), 0.0f, 1.0f);
    float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * fade;
    float target = std::clamp(input, -1.0f, 1.0f) * lock;
    float turn = steerRate * step;
    // The angle moves at most steerRate degrees a second. At 60 a second and a step of 0.02, going
    // from 5 towards 30 reaches 6.2.
    steer_ = std::clamp(target, steer_ - turn, steer_ + turn);

    // Each front wheel points round the turning centre on the line of the rear axle.
    glm::vec3 rear(0.0f);
    int n = 0;
    each(rearWheels, [&](WheelCollider& w) {
        rear += transform().inverseTransformPoint(w.transform().position());
        ++n;
    });
    if (n) rear /= float(n);
    each(frontWheels, [&](WheelCollider& w) {
        // Near zero the tangent vanishes and the turning radius would become infinite, so the
        // wheels are simply set straight.
        if (std::fabs(steer_) < 0.01f) {
            w.steerAngle = 0.0f;
            return;
        }
        glm::vec3 at = transform().inverseTransformPoint(w.transform().position()) - rear;
        // The inner wheel must turn more than the outer. For wheels 6 ahead of the rear axle and
        // steer_ at 30, the radius is about 10.4; the wheel at x = 1 gets about 32.6 degrees and
        // the one at x = -1 about 27.8.
        float radius = at.z / std::tan(glm::radians(steer_));
        w.steerAngle = glm::degrees(std::atan(at.z / (radius - at.x)));
    });
}

void BusController::holdAntiRoll(const std::vector<Handle<WheelCollider>>& axle) {
    // Works on a pair only, as the force comes from the difference between two wheels.
    if (axle.size() != 2 || antiRoll <= 0.0f) return;
    WheelCollider* a = axle[0].get();
    WheelCollider* b = axle[1].get();
    Rigidbody* rb = body();
    if (!a || !b || !rb) return;
    // The more compressed side is pushed up and the other down, so the body leans less in turns.
    float force = (a->compression() * a->suspensionDistance - b->compression() * b->suspensionDistance) * antiRoll;
    glm::vec3 up = transform().up();
    // The force is negative when b is the more compressed, so the same two lines serve both leans.
    // A wheel off the ground gets no force, though its partner still does.
    if (a->isGrounded()) rb->addForceAtPosition(up * force, a->worldPosition());
    if (b->isGrounded()) rb->addForceAtPosition(-up * force, b->worldPosition());
}

// With fixedUpdate no longer running, the last torques would stay on the wheels, so the drive is
// cleared and the brakes are put on in full, with the hand brake added at the rear.
void BusController::onDisable() {
    each(frontWheels, [&](WheelCollider& w) {
        w.motorTorque = 0.0f;
        w.brakeTorque = brakeTorque;
    });
    each(rearWheels, [&](WheelCollider& w) {
        w.motorTorque = 0.0f;
        w.brakeTorque = brakeTorque + handBrakeTorque;
    });
}

}  // namespace kerb
