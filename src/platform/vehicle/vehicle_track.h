#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/engine.h"
#include "platform/vehicle/scripted_vehicle_input.h"

namespace kerb {

class BusController;
class GameObject;

// What the proving ground measures of a vehicle.
struct TrackFigures {
    float topSpeed = 0.0f;       // km/h, flat out on the level
    float zeroTo30 = 0.0f;       // seconds from a standing start at full throttle
    float zeroTo50 = 0.0f;
    float brake80 = 0.0f;        // metres from 80 km/h to a stop on full brakes
    float brakePitch = 0.0f;     // degrees the nose dips meanwhile
    float circle10 = 0.0f;       // turning circle at full lock, metres across the outer front wheel's path
    float circle40 = 0.0f;
    float steerResponse = 0.0f;  // seconds from full lock at 30 km/h to 90 % of the settled yaw rate
    float peakRoll = 0.0f;       // degrees, the most the body leans in the turns at 10 and 40 km/h
    float peakLateralG = 0.0f;   // the most sideways pull in those turns, in g
    bool tipsAtTopSpeed = false; // full lock flung in at top speed puts it on its side
};

// A flat proving ground, 4 km square, with the vehicle driven by a script: every run starts with a
// fresh copy of the vehicle standing still at the start line with the input released, so nothing of
// one run (or one vehicle) carries into the next. The vehicle is a template with a Rigidbody and a
// BusController, made in engine().
class VehicleTrack {
public:
    VehicleTrack();

    Engine& engine() { return engine_; }
    void use(const GameObject& vehicleTemplate) { template_ = &vehicleTemplate; }

    struct Launch {
        float zeroTo30 = 0.0f, zeroTo50 = 0.0f, topSpeed = 0.0f;
    };
    struct Turn {
        float circle = 0.0f, peakRoll = 0.0f, peakLateralG = 0.0f;
    };
    // Full throttle from a standstill until the speed stops rising.
    Launch launch();
    struct Stop {
        float distance = 0.0f, peakPitch = 0.0f;
    };
    // Full brakes from `fromKmh` to a standstill.
    Stop brake(float fromKmh);
    // Full right lock holding `kmh`, once round after the turn has settled.
    Turn turn(float kmh);
    float steerResponse(float kmh);
    bool tipsAtFullLock(float kmh);
    TrackFigures measure();

    static constexpr float kNever = 1e9f;  // the time to a speed never reached

private:
    BusController& start();
    void finish(BusController& bus);
    void step(float vertical, float horizontal);
    // Holds `kmh` with the pedals while steering by `horizontal`.
    void cruise(BusController& bus, float kmh, float horizontal);

    Engine engine_;
    std::shared_ptr<ScriptedVehicleInput> script_ = std::make_shared<ScriptedVehicleInput>();
    const GameObject* template_ = nullptr;
};

}  // namespace kerb
