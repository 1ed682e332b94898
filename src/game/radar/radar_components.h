#pragma once

namespace kerb {
class TypeRegistry;
}

namespace kerb::game {

// MApRadar, MakeRadarObject.
void registerRadarComponents(TypeRegistry& registry);

}  // namespace kerb::game
