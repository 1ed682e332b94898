#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/ray_hit.h"

class btBroadphaseInterface;
struct btBroadphaseProxy;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btSequentialImpulseConstraintSolver;
class btCollisionObject;

namespace kerb {

class Collider;
class Component;
class DynamicsWorld;
class Engine;
class GameObject;
class Rigidbody;
class ColliderGrid;
class SortedBounds;
class TriggerBook;
class WheelCollider;
class WheelSet;

// The physics of one engine, on Bullet. Add it before building the scene:
//   engine.addSystem(std::make_unique<PhysicsWorld>(engine));
//
// One physics step (physicsStep, called by the frame loop after the components' fixedUpdate()):
//   1. bodies catch up with their objects: kinematic bodies take their transforms' poses, a dynamic or
//      static body whose transform was moved since the last step is teleported there, changed
//      Rigidbody fields are applied;
//   2. wheel colliders cast their suspension rays and push their bodies (suspension, drive, brakes, grip);
//   3. Bullet steps exactly once, by the fixed step;
//   4. dynamic bodies' poses are written back to their transforms;
//   5. trigger notices, found after the step and buffered, are dispatched (never from inside Bullet).
//
// A collider is placed in the world at the first step or ray cast after it is enabled, with its fields,
// its object's layer and its pose of that moment, so a collider added and then set up in code is placed
// as set up. Layers: the solid colliders of a body collide as the layer of the body's object (read at
// every step); triggers and rays go by each collider's own layer.
//
// Trigger notices. A trigger collider and another collider overlap when their shapes intersect, their
// layers meet, they do not belong to the same body and at least one of them moves with a non-static
// body. The first step of an overlap sends "enter", every later step while it lasts one "stay", and
// the first step without it one "leave". Each notice goes to every active, enabled component on the
// trigger's object (with the other collider) and on the other collider's object (with the trigger).
// Notices of one step go out in a fixed order (the order the colliders were enabled in), so runs repeat.
//
// A collider that is disabled, deactivated or destroyed while inside a trigger sends one "leave" at the
// next dispatch: after the next physics step, or at the end of the frame (before destroyed objects are
// freed) when that comes first, so both colliders still exist when the notice is read. A collider
// enabled again inside a trigger sends "enter" again.
class PhysicsWorld : public EngineSystem {
public:
    struct BodyEntry;
    struct ColliderEntry;
    struct WheelEntry;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep(float step) override;
    // The end-of-frame dispatch of leave notices (see above).
    void beforeDestruction() override;

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(glm::vec3 gravity);

    // Which layers meet. Until settings provide it, every layer meets every layer.
    const LayerMatrix& layerMatrix() const { return layers_; }
    void setLayerMatrix(const LayerMatrix& layers);

    // The first solid (non-trigger) collider on a layer in `layerMask` that the ray from `origin` along
    // `direction` meets within `maxDistance`, ignoring the colliders of `ignore` when given.
    // A zero direction or a distance that is not positive meets nothing.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  uint32_t layerMask = LayerMatrix::kAllLayers, const Rigidbody* ignore = nullptr);

    // What the rays inside one box could meet, found once by gather(); raycast(nearby, ...) then tests
    // only these instead of searching the world for each ray, and meets what raycast() would (of two
    // things met at the very same distance, the one Bullet's ray walk reaches first). Valid until
    // colliders are added or removed or the world steps: gather, cast, and drop it within one update.
    class Nearby {
    private:
        friend class PhysicsWorld;
        std::vector<const btBroadphaseProxy*> leaves_;
        bool searched_ = false;  // false for a box too large to search at once: each ray searches on its own
        uint32_t layerMask_ = 0;
        const Rigidbody* ignore_ = nullptr;
    };
    // Replaces what `out` held with what a ray lying inside the box from `low` to `high`, on a layer in
    // `layerMask` and ignoring `ignore`, could meet.
    void gather(glm::vec3 low, glm::vec3 high, uint32_t layerMask, const Rigidbody* ignore, Nearby& out);
    // The first thing of `among` that the ray meets; the ray lies inside the box it was gathered for.
    std::optional<RayHit> raycast(const Nearby& among, glm::vec3 origin, glm::vec3 direction, float maxDistance);

    // Physics steps run so far.
    long stepCount() const { return stepCount_; }
    // Records of removed bodies kept for the next bodies enabled.
    size_t spareBodyCount() const { return spareBodies_.size(); }

private:
    static constexpr size_t kSpareBodies = 64;
    friend class Rigidbody;
    friend class Collider;
    friend class WheelCollider;
    friend class WheelSet;
    class LayerFilter;
    struct Contact;

    // Called by the components from onEnable() / onDisable().
    void add(Rigidbody& rigidbody);
    void remove(Rigidbody& rigidbody);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(WheelCollider& wheel);
    void remove(WheelCollider& wheel);

    void placePending();
    BodyEntry* bodyFor(const GameObject& object) const;
    void attach(ColliderEntry& entry, BodyEntry* body);
    void detach(ColliderEntry& entry);
    void rebuild(BodyEntry& body);
    void addOwnObject(ColliderEntry& entry);
    void removeOwnObject(ColliderEntry& entry);
    void readFields(BodyEntry& body, Rigidbody& rigidbody);
    void applyLayer(BodyEntry& body, int layer);
    void applyDrag(BodyEntry& body);
    void applyGravity(BodyEntry& body);
    void applyConstraints(BodyEntry& body);
    int layerOf(const GameObject& object) const;

    void syncBodies();
    // The bodies' bounds, filled again first when stale.
    const SortedBounds& movers() const;
    void writeBack();
    void placeBodyTriggers(BodyEntry& body);

    // Against the whole world, or only against `among` when given.
    std::optional<Contact> castRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                                   const BodyEntry* ignore, const Nearby* among = nullptr) const;
    // gather() without placing what is pending, for rays cast within the step.
    void gatherLeaves(glm::vec3 low, glm::vec3 high, uint32_t layerMask, const BodyEntry* ignore, Nearby& out) const;
    std::optional<RayHit> hitOf(const std::optional<Contact>& contact) const;

    Engine& engine_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    LayerMatrix layers_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    std::unique_ptr<LayerFilter> filter_;

    long stepCount_ = 0;
    uint64_t nextSeq_ = 1;

    std::vector<std::unique_ptr<BodyEntry>> bodies_;         // in the order they were enabled
    // Records of removed bodies with their Bullet bodies, for the next bodies enabled (traffic cars and
    // passengers come and go all the time): a body built in one is built anew, as if just allocated.
    std::vector<std::unique_ptr<BodyEntry>> spareBodies_;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // any order (swap-removed)
    std::vector<ColliderEntry*> pending_;                    // enabled, to be placed at the next step or ray
    std::unique_ptr<WheelSet> wheels_;
    std::unique_ptr<TriggerBook> triggers_;
    std::unique_ptr<ColliderGrid> statics_;  // the static solid colliders, for rays
    // The bodies and the triggers that moving bodies carry, under their bounds in Bullet's tree as of
    // when it was filled: a copy, filled again at the first search after anything may have moved them.
    mutable std::unique_ptr<SortedBounds> movers_;
    mutable bool moversStale_ = true;
    // The objects movers_ was last filled with, in the order they were added, and the list of now.
    mutable std::vector<btCollisionObject*> moverObjects_, moverScratch_;
};

}  // namespace kerb
