#pragma once
#include "game/types/component_types.h"
#include "platform/core/type_registry.h"

namespace kerb::test {

// Every component type the game's scenes name, so that they can be loaded and checked.
inline void registerGameTypes() { game::registerComponentTypes(TypeRegistry::global()); }

}  // namespace kerb::test
