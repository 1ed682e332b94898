#pragma once

namespace kerb {
class Settings;
class TypeRegistry;
}  // namespace kerb

namespace kerb::game {

// Car_Parking, BusStop, Character_Animation, Gm, DropCharacter, Character_walk, Idle_character.
void registerGameStopsComponents(TypeRegistry& registry);

// The stops' share of the settings: the name of the chase camera's main camera object.
void useGameStopsSettings(const Settings& settings);

}  // namespace kerb::game
