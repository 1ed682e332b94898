#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/fresh_on_copy.h"
#include "platform/physics/physics_world.h"

class btCollisionShape;
class btTriangleMesh;

namespace kerb {

class Rigidbody;

// A collision shape built for one collider (a mesh collider also owns its triangles).
struct ColliderShape {
    ColliderShape();
    ColliderShape(ColliderShape&&) noexcept;
    ColliderShape& operator=(ColliderShape&&) noexcept;
    ~ColliderShape();
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;
};

// Base of the collider family (box, sphere, capsule, triangle mesh). A collider belongs to the nearest
// Rigidbody on its object or an ancestor, or is static when there is none. A trigger collider does not
// collide: it reports what enters, stays in and leaves it (see PhysicsWorld for the notices).
//
// `center` is in the object's local space; sizes are scaled by the object's world scale. The collider
// is placed at the first physics step or ray cast after it is enabled, with its fields, its object's
// layer and its pose of that moment: later changes count from the next time it is enabled. So a static
// collider stays where it was placed; things that move carry a Rigidbody (kinematic ones follow their
// transforms).
class Collider : public Component {
public:
    using ComponentClass = Collider;
    static const ComponentType& staticType() { return familyType<Collider>("Collider"); }

    bool isTrigger = false;
    glm::vec3 center{0.0f};

    // The body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // The shape in the collider's own frame (centred on `center`), for an object of world scale `scale`.
    virtual ColliderShape makeShape(glm::vec3 scale) const = 0;
    // Whether the shape may move with a body (triangle meshes are static only).
    virtual bool canMove() const { return true; }

protected:
    template <class T>
    static void describeCollider(Describe<T>& d) {
        d.template field<bool>("isTrigger", &Collider::isTrigger);
        d.template field<glm::vec3>("center", &Collider::center);
    }

private:
    friend class PhysicsWorld;
    FreshOnCopy<PhysicsWorld::ColliderEntry*> entry_;
    FreshOnCopy<PhysicsWorld*> world_;
};

}  // namespace kerb
