#pragma once

namespace kerb {
class TypeRegistry;
}

namespace kerb::game {

// CameraFollow, followCar.
void registerFollowCameraComponents(TypeRegistry& registry);

}  // namespace kerb::game
