/*
 * Makes the vehicle behaviours known to a type registry; a new behaviour of this package needs its
 * own line here to be registered with them.
 */
#include "platform/vehicle/vehicle_components.h"

#include "platform/core/type_registry.h"
#include "platform/vehicle/bus_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/gear_button.h"

namespace kerb {

void registerVehicleComponents(TypeRegistry& registry) {
    registry.add<BusController>();
    registry.add<ChaseCamera>();
    registry.add<GearButton>();
    registry.add<DrivingControls>();
}

}  // namespace kerb
