/*
 * Makes the radar's two component types known to the registry it is given.
 */
#include "game/radar/radar_components.h"

#include "game/radar/make_radar_object.h"
#include "game/radar/map_radar.h"
#include "platform/core/type_registry.h"

namespace kerb::game {

void registerRadarComponents(TypeRegistry& registry) {
    registry.add<MApRadar>();
    registry.add<MakeRadarObject>();
}

}  // namespace kerb::game
