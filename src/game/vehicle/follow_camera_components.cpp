/*
 * Adds the two camera-following behaviours to the given registry, so one call registers both.
 */
#include "game/vehicle/follow_camera_components.h"

#include "game/vehicle/camera_follow.h"
#include "game/vehicle/follow_car.h"
#include "platform/core/type_registry.h"

namespace kerb::game {

void registerFollowCameraComponents(TypeRegistry& registry) {
    registry.add<CameraFollow>();
    registry.add<followCar>();
}

}  // namespace kerb::game
