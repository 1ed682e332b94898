/*
 * Makes the physics component types known to the registry it is given, one add call per type;
 * registering another here takes its header above and its own line in the function.
 */
#include "platform/physics/physics_components.h"

#include "platform/core/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"

namespace kerb {

void registerPhysicsComponents(TypeRegistry& registry) {
    registry.add<Rigidbody>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<WheelCollider>();
}

}  // namespace kerb
