/*
 * Adds the traffic behaviours to the registry the caller passes in, the template argument alone
 * naming each type. It keeps no state, and a new traffic behaviour needs its own line here to be
 * registered with the others.
 */
#include "game/traffic/traffic_components.h"

#include "game/traffic/car_instantiate.h"
#include "game/traffic/move.h"
#include "game/traffic/move_path.h"
#include "game/traffic/navigation_script.h"
#include "game/traffic/navigation_script_1.h"
#include "game/traffic/pedestrian_movement.h"
#include "platform/core/type_registry.h"

namespace kerb::game {

void registerTrafficComponents(TypeRegistry& registry) {
    registry.add<Car_Instantiate>();
    registry.add<NavigationScript>();
    registry.add<NavigationScript_1>();
    registry.add<Move_Path>();
    registry.add<Move>();
    registry.add<Pedestrian_movement>();
}

}  // namespace kerb::game
