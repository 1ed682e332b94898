/*
 * Enrols the vehicle component types in the caller's registry, with one add call per type. A new
 * vehicle component needs both its header included here and its own add line below, since nothing
 * here discovers types by itself.
 */
#include "game/vehicle/vehicle_components.h"

#include "game/vehicle/arrow_updown.h"
#include "game/vehicle/basicmovement.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/color_change.h"
#include "game/vehicle/follow_car.h"
#include "game/vehicle/rotate_coin.h"
#include "game/vehicle/ghost_bus.h"
#include "game/vehicle/tail_swing.h"
#include "platform/core/type_registry.h"

namespace kerb::game {

void registerGameVehicleComponents(TypeRegistry& registry) {
    registry.add<CameraFollow>();
    registry.add<followCar>();
    registry.add<Basicmovement>();
    registry.add<Arrow_Updown>();
    registry.add<Rotate_coin>();
    registry.add<ColorChange>();
    registry.add<TailSwing>();
    registry.add<GhostBus>();
}

}  // namespace kerb::game
