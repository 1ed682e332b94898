#pragma once

namespace kerb {

class TypeRegistry;

// NavSurface, NavAgent.
void registerNavComponents(TypeRegistry& registry);

}  // namespace kerb
