#pragma once

namespace kerb {

class TypeRegistry;

// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, WheelCollider.
void registerPhysicsComponents(TypeRegistry& registry);

}  // namespace kerb
