#pragma once
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include "platform/core/handle.h"
#include "platform/physics/physics_world.h"

class btCollisionObject;
class btCollisionWorld;
class btVector3;

namespace kerb {

class Collider;
class Engine;
class SortedBounds;

// The trigger bookkeeping of a physics world: which trigger overlaps which collider, and the enter,
// stay and leave notices that follow from it (the rules are written at PhysicsWorld).
class TriggerBook {
public:
    // `movers`: the world's bodies and the triggers moving bodies carry, as they stand at each step.
    TriggerBook(Engine& engine, btCollisionWorld& world, const LayerMatrix& layers,
                std::function<const SortedBounds&()> movers);

    // A trigger placed in the world.
    void add(PhysicsWorld::ColliderEntry& trigger);
    // Any collider leaving the world: the overlaps it was in leave at the next dispatch.
    void remove(PhysicsWorld::ColliderEntry& collider);

    // After a physics step: the overlaps found now against those of the last step.
    void dispatchAfterStep();
    // At the end of the frame, before destroyed objects are freed: whatever was disabled or
    // destroyed since the last step leaves now, while both colliders still exist.
    void dispatchDepartures();

    // Appends to `parts` the parts of `body` (a compound of boxes) that the box `trigger`, whose bounds
    // are `lo`..`hi`, meets: what Bullet's pair test of the two objects finds (each part in order, its
    // bounds against the trigger's, then the box-box routine with the part first, touching at a
    // negative distance), without building and freeing collision algorithms for every test. False,
    // appending nothing, when the shapes are not a box and a compound of boxes. With `wanted`, only the
    // parts i with (*wanted)[i] set are tested (the others are left out as if apart).
    static bool boxPartsTouched(btCollisionWorld& world, const btCollisionObject& trigger, const btVector3& lo,
                                const btVector3& hi, const btCollisionObject& body, std::vector<int>& parts,
                                const std::vector<char>* wanted = nullptr);

private:
    struct Pair {
        uint64_t triggerSeq = 0, otherSeq = 0;
        Handle<Collider> trigger, other;
        auto key() const { return std::tie(triggerSeq, otherSeq); }
    };
    struct Notice {
        int kind = 0;
        Handle<Collider> trigger, other;
    };

    std::vector<Pair> findOverlaps() const;
    void collectOverlaps(const PhysicsWorld::ColliderEntry& trigger, std::vector<Pair>& out) const;
    void dispatch(const std::vector<Notice>& notices);
    void deliver(int kind, Collider& onSide, const Handle<Collider>& other);

    Engine& engine_;
    btCollisionWorld& world_;
    const LayerMatrix& layers_;
    std::function<const SortedBounds&()> movers_;
    std::vector<PhysicsWorld::ColliderEntry*> triggers_;
    std::vector<Pair> pairs_;  // overlaps of the last step, sorted
    std::vector<Notice> pendingLeaves_;
    mutable std::vector<int> parts_;  // of one body, that one trigger meets: kept for its storage
    mutable std::vector<char> wanted_;  // of one body, the parts one trigger would be paired with: likewise
};

}  // namespace kerb
