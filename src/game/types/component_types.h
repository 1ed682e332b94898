#pragma once

namespace kerb {
class TypeRegistry;
}

namespace kerb::game {

// Every component type that the game's scenes and templates may name: the engine layer's and the
// game's own. Safe to call more than once.
void registerComponentTypes(TypeRegistry& registry);

}  // namespace kerb::game
