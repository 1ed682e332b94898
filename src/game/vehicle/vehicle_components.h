#pragma once

namespace kerb {
class TypeRegistry;
}

namespace kerb::game {

// CameraFollow, followCar, Basicmovement, Arrow_Updown, Rotate_coin, ColorChange.
void registerGameVehicleComponents(TypeRegistry& registry);

}  // namespace kerb::game
