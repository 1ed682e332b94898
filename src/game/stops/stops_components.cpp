/*
 * Connects the stop components to the engine: one function adds their types to the registry, the
 * other passes on the setting they need.
 */
#include "game/stops/stops_components.h"

#include "game/stops/bus_stop.h"
#include "game/stops/car_parking.h"
#include "game/stops/character_animation.h"
#include "game/stops/character_walk.h"
#include "game/stops/drop_character.h"
#include "game/stops/gm.h"
#include "game/stops/idle_character.h"
#include "game/stops/docking_beep.h"
#include "game/stops/parking_guide.h"
#include "game/stops/stop_score.h"
#include "platform/content/settings.h"
#include "platform/core/type_registry.h"

namespace kerb::game {

// Each type is added by its class alone, so a new stop component needs its header included above
// and a line here.
void registerGameStopsComponents(TypeRegistry& registry) {
    registry.add<Car_Parking>();
    registry.add<BusStop>();
    registry.add<Character_Animation>();
    registry.add<Gm>();
    registry.add<DropCharacter>();
    registry.add<Character_walk>();
    registry.add<Idle_character>();
    registry.add<ParkingGuide>();
    registry.add<StopScore>();
    registry.add<DockingBeep>();
}

// The name is held statically, so this one assignment serves every Character_Animation.
void useGameStopsSettings(const Settings& settings) { Character_Animation::mainCameraName() = settings.mainCameraObject(); }

}  // namespace kerb::game
