#pragma once
#include "platform/vehicle/vehicle_input.h"

namespace kerb {

// Input set by code: the vehicle reads `command` at every physics step.
class ScriptedVehicleInput : public VehicleInput {
public:
    DriveInput command;
    DriveInput read() override { return command; }
};

}  // namespace kerb
