/*
 * Links the level's components to the engine: one function adds their types to a registry, the
 * other copies settings into class-wide values, so no component instance has to exist yet.
 */
#include "game/level/level_components.h"

#include "game/level/barrier.h"
#include "game/level/coin_pickup.h"
#include "game/level/driving_hud.h"
#include "game/level/energy_bar.h"
#include "game/level/finishpoint.h"
#include "game/level/g_manager.h"
#include "game/level/level_manager.h"
#include "game/level/tunnel_camera.h"
#include "game/level/water_collision.h"
#include "platform/content/settings.h"
#include "platform/core/type_registry.h"

namespace kerb::game {

void registerGameLevelComponents(TypeRegistry& registry) {
    registry.add<G_manager>();
    registry.add<LevelManager>();
    registry.add<Finishpoint>();
    registry.add<Water_collision>();
    registry.add<Barrier>();
    registry.add<Tunnel_camera>();
    registry.add<Energy_Bar>();
    registry.add<DrivingHud>();
    registry.add<CoinPickup>();
}

// links() and feedback() return references into GameSession::current(), so the assignments change
// whichever session is current at the time of the call.
void useGameLevelSettings(const Settings& settings) {
    G_manager::links() = settings.links();
    G_manager::feedback() = settings.feedback();
    Energy_Bar::energybartimer() = settings.fuelDrainSeconds();
}

}  // namespace kerb::game
