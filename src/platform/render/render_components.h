#pragma once

namespace kerb {

class TypeRegistry;

// MeshRenderer, SkinnedMeshRenderer, Camera, Light, Animator.
void registerRenderComponents(TypeRegistry& registry);

}  // namespace kerb
