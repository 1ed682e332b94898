/*
 * Fills one type registry by passing it to each group's registration function, the platform's
 * groups first and the game's after them. The registry is all that the calls are given, and a
 * group without a line here gets none of its types added by this function.
 */
#include "game/types/component_types.h"

#include "game/ads/ad_components.h"
#include "game/level/level_components.h"
#include "game/menu/menu_components.h"
#include "game/radar/radar_components.h"
#include "game/stops/stops_components.h"
#include "game/traffic/traffic_components.h"
#include "game/vehicle/vehicle_components.h"
#include "platform/audio/audio_components.h"
#include "platform/core/type_registry.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/vehicle_components.h"

namespace kerb::game {

void registerComponentTypes(TypeRegistry& r) {
    registerUiComponents(r);
    registerAudioComponents(r);
    registerRenderComponents(r);
    registerPhysicsComponents(r);
    registerNavComponents(r);
    // Registers the platform's vehicle types; the game's own have a separate function further
    // down.
    registerVehicleComponents(r);
    registerGameLevelComponents(r);
    registerGameStopsComponents(r);
    registerGameVehicleComponents(r);
    registerTrafficComponents(r);
    registerRadarComponents(r);
    registerMenuComponents(r);
    registerAdComponents(r);
}

}  // namespace kerb::game
