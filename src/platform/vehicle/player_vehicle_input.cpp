/*
 * Samples the InputSystem afresh on each read; without one the input is neutral.
 */
#include "platform/vehicle/player_vehicle_input.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/vehicle/steering_settings.h"

namespace kerb {

DriveInput PlayerVehicleInput::read() {
    DriveInput d;
    const InputSystem* input = engine_.system<InputSystem>();
    if (!input) return d;
    d.vertical = input->axis("Vertical");
    d.handBrake = input->buttonHeld("Jump");
    d.horizontal = input->axis("Horizontal");
    // Compared by size, not sign: a tilt of -0.5 beats an axis of 0.3, and a tie keeps the axis.
    if (SteeringSettings::mode() == SteeringMode::Accelerometer && std::fabs(input->tilt()) > std::fabs(d.horizontal))
        d.horizontal = input->tilt();
    return d;
}

}  // namespace kerb
