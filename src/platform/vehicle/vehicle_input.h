#pragma once

namespace kerb {

// What a vehicle is told for one physics step, in the player's terms: the axes "Vertical" (throttle
// forward, brake back, -1..1) and "Horizontal" (steer, right positive, -1..1) and the hand brake
// ("Jump").
struct DriveInput {
    float vertical = 0.0f;
    float horizontal = 0.0f;
    bool handBrake = false;
};

// Where a vehicle controller takes its input from: the player, or a program (tests, the autopilot).
class VehicleInput {
public:
    virtual ~VehicleInput() = default;
    virtual DriveInput read() = 0;
};

}  // namespace kerb
