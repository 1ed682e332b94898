#pragma once

namespace kerb {

class TypeRegistry;

// BusController, ChaseCamera, GearButton, DrivingControls.
void registerVehicleComponents(TypeRegistry& registry);

}  // namespace kerb
