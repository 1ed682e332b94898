/*
 * Makes the navigation components, the road graph among them, known to a type registry in one
 * call.
 */
#include "platform/nav/nav_components.h"

#include "platform/core/type_registry.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/road_graph.h"

namespace kerb {

void registerNavComponents(TypeRegistry& registry) {
    registry.add<NavSurface>();
    registry.add<NavAgent>();
    registry.add<RoadGraph>();
}

}  // namespace kerb
