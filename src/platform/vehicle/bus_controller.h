#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/fresh_on_copy.h"
#include "platform/vehicle/vehicle_input.h"

namespace kerb {

class Rigidbody;
class WheelCollider;

// The drivable bus: a diesel engine with a torque curve through an automatic gearbox to the rear
// wheels, service brakes on every wheel, a hand brake on the rear, front-wheel steering whose lock
// narrows with speed (each front wheel at its own angle round one turning centre), and anti-roll bars.
// It sits on the bus's root object with its Rigidbody; the wheels are WheelColliders below it.
//
// Input (see DriveInput): "Vertical" forward is the accelerator, back the brake. Holding the brake at
// a standstill for `reverseHoldTime` engages reverse, in which the brake control drives backwards and
// the accelerator brakes; holding that at a standstill goes back to drive. The gear button toggles
// drive and reverse instead (ToggleGear); in a reverse chosen by the button the accelerator drives
// backwards and the brake brakes. "Jump" is the hand brake.
//
// Disabled, the bus takes no input and stands on all its brakes.
class BusController : public Behaviour<BusController> {
public:
    static constexpr const char* kType = "BusController";
    static void describe(Describe<BusController>& d);

    BusController();

    std::vector<Handle<WheelCollider>> frontWheels;  // steered
    std::vector<Handle<WheelCollider>> rearWheels;   // driven; the hand brake holds them

    // The engine's torque curve: points (rpm, fraction of `peakTorque`, unused) in rising rpm, joined
    // by straight lines and flat beyond the ends.
    std::vector<glm::vec3> torqueCurve;
    float peakTorque = 1400.0f;
    float idleRpm = 700.0f;
    float maxRpm = 2400.0f;
    float upshiftRpm = 2000.0f;
    float downshiftRpm = 1100.0f;
    std::vector<float> gearRatios;
    float reverseRatio = 3.6f;
    float finalDrive = 5.4f;
    float efficiency = 0.85f;
    float shiftTime = 0.4f;  // seconds without drive while a gear changes

    float topSpeed = 70.0f;  // km/h
    float reverseTopSpeed = 15.0f;
    float brakeTorque = 9000.0f;      // per wheel at full brake, N m
    float handBrakeTorque = 20000.0f; // per rear wheel
    float coastBrakeTorque = 700.0f;  // per rear wheel with no pedal pressed (engine braking, rolling)

    float maxSteerAngle = 36.0f;       // degrees at walking pace
    float highSpeedSteerAngle = 6.0f;  // degrees at steerFadeSpeed and above
    float steerFadeSpeed = 60.0f;      // km/h
    float steerRate = 80.0f;           // degrees per second the road wheels turn at most
    float antiRoll = 60000.0f;         // N per metre of travel difference across an axle
    float reverseHoldTime = 0.5f;

    // Where the bus takes its input: the player's (an InputSystem through the steering settings) until
    // another source is set, such as a ScriptedVehicleInput.
    void setInput(std::shared_ptr<VehicleInput> input) { input_.value = std::move(input); }
    VehicleInput& input();

    void ToggleGear();
    bool isReverse() const { return direction_ < 0; }

    // Speed along the bus's forward axis, negative when rolling backwards.
    float speed() const;
    float speedKmh() const { return speed() * 3.6f; }
    // 1.. forward, -1 reverse.
    int gear() const { return direction_ < 0 ? -1 : gear_; }
    float engineRpm() const { return engineRpm_; }
    // The bicycle-model angle the front wheels steer round, degrees, right positive.
    float steerAngle() const { return steer_; }

    void fixedUpdate() override;
    void onDisable() override;

private:
    Rigidbody* body() const;
    float curveTorque(float rpm) const;
    void changeDirection(bool byButton);
    void shiftGears(float wheelRpm, float step);
    void steerWheels(float input, float step);
    void holdAntiRoll(const std::vector<Handle<WheelCollider>>& axle);

    FreshOnCopy<std::shared_ptr<VehicleInput>> input_;
    int direction_ = 1;
    bool reverseByButton_ = false;
    int gear_ = 1;
    float shiftTimer_ = 0.0f;
    float holdTimer_ = 0.0f;
    float engineRpm_ = 0.0f;
    float steer_ = 0.0f;
};

}  // namespace kerb
