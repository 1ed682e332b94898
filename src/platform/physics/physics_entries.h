#pragma once
// The physics world's own records of what is enabled in it. Included by the physics sources only.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/handle.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace kerb {

// What a Bullet collision object stands for: its user pointer is an entry of this kind.
enum class EntryKind { Collider = 1, Body = 2 };

struct PhysicsWorld::ColliderEntry {
    Handle<Collider> collider;
    uint64_t seq = 0;       // enable order: sorts the notices so runs repeat
    size_t index = 0;       // place in PhysicsWorld::colliders_
    int layer = 0;
    bool trigger = false;
    bool placed = false;        // in the world (see PhysicsWorld::placePending)
    BodyEntry* body = nullptr;  // the moving body it belongs to; null when static
    int child = -1;             // a solid collider of a body: its index in the body's compound shape
    ColliderShape shape;
    std::unique_ptr<btCollisionObject> object;  // static solids and all triggers have one of their own
    btTransform bodyLocal = btTransform::getIdentity();  // a trigger on a body: its frame in the body's
};

struct PhysicsWorld::WheelEntry {
    Handle<WheelCollider> wheel;
    BodyEntry* body = nullptr;
};

struct PhysicsWorld::BodyEntry {
    Handle<Rigidbody> rigidbody;
    uint64_t seq = 0;
    int layer = 0;
    std::vector<ColliderEntry*> solids;    // the children of `compound`, in order
    std::vector<ColliderEntry*> triggers;  // they follow the body after each step
    std::vector<WheelEntry*> wheels;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;             // the shape of a body without solid colliders
    std::unique_ptr<btRigidBody> body;
    // Taken from the spares: `body` is the memory of a removed body, to be built anew at the next rebuild.
    bool reborn = false;

    // The field values in effect (type and mass as the fields say, before they are made sane), to
    // notice changes.
    int type = -1;
    int requestedType = -1;
    float mass = 0.0f;
    int constraints = 0;
    float drag = -1.0f, angularDrag = -1.0f;
    bool useGravity = true;
    glm::vec3 centerOfMass{0.0f};

    // The object's pose as the world last placed or wrote it: anything else means it was moved.
    glm::vec3 placedPosition{0.0f};
    glm::quat placedRotation{1, 0, 0, 0};

    bool moves() const { return type != Rigidbody::Static; }
};

// Where a ray met a solid collider.
struct PhysicsWorld::Contact {
    ColliderEntry* collider = nullptr;
    glm::vec3 point{0.0f}, normal{0.0f};
    float distance = 0.0f;
};

}  // namespace kerb
