#pragma once
#include "platform/vehicle/vehicle_input.h"

namespace kerb {

class Engine;

// The player's input from the engine's InputSystem, through the steering mode: with accelerometer
// steering the device's tilt steers (keys and gamepad still do, the stronger wins); otherwise the
// "Horizontal" axis, which the on-screen steering wheel or buttons feed. Scripts and the autopilot can
// drive through it too, by setting the InputSystem's Script source.
class PlayerVehicleInput : public VehicleInput {
public:
    explicit PlayerVehicleInput(Engine& engine) : engine_(engine) {}
    DriveInput read() override;

private:
    Engine& engine_;
};

}  // namespace kerb
