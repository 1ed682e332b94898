/*
 * Adds the five render component types to the given registry, one call per type; a new component
 * of this kind needs its own line and include here.
 */
#include "platform/render/render_components.h"

#include "platform/core/type_registry.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace kerb {

void registerRenderComponents(TypeRegistry& registry) {
    registry.add<MeshRenderer>();
    registry.add<SkinnedMeshRenderer>();
    registry.add<Camera>();
    registry.add<Light>();
    registry.add<Animator>();
}

}  // namespace kerb
