#pragma once

namespace kerb {
class TypeRegistry;
}

namespace kerb::game {

// Car_Instantiate, NavigationScript, NavigationScript_1, Move_Path, Move, Pedestrian_movement.
void registerTrafficComponents(TypeRegistry& registry);

}  // namespace kerb::game
