#pragma once
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

class btCollisionObject;

namespace kerb {

// Bullet's broadphase of two bound trees (the objects that moved lately, and the fixed ones), which
// does not search for pairs the world never keeps contacts for.
//
// Bullet looks for new pairs each time a mover leaves the bound its leaf holds: with traffic cars and
// walkers that is every step for each of them, and each search walks the fixed tree of the whole city
// only for every pair it finds to be dropped (two objects that are both static or kinematic never
// touch). Here a static or kinematic mover searches the fixed tree only while something dynamic sits
// in it (a body fallen asleep), and the tree of movers only when it meets more than one dynamic body
// (otherwise it is tested against the few dynamic bodies alone); a mover without contact response (a
// trigger) searches nothing.
//
// The leaf of a static or kinematic mover also keeps more room round it than Bullet's gDbvtMargin,
// `moverMargin`, so a car leaves it every few steps instead of every step: fewer moves in the tree and
// fewer searches, its pairs with dynamic bodies kept a little longer (they give no contacts until the
// shapes meet). With `moverMargin` at gDbvtMargin, every pair is found as and when Bullet finds it.
class PairBroadphase : public btDbvtBroadphase {
public:
    // Room round the leaf of a static or kinematic mover (traffic moves 0.1-0.3 m a step).
    static constexpr btScalar kMoverMargin = 0.5f;

    explicit PairBroadphase(btScalar moverMargin = kMoverMargin) : moverMargin_(moverMargin) {}

    // Whether the world may keep contacts between two objects at all, whatever their layers: both are
    // solid and one of them is dynamic.
    static bool mayTouch(const btCollisionObject& a, const btCollisionObject& b);

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Dynamic solid objects in the fixed tree now.
    int fixedDynamicCount() const { return fixedDynamics_; }

private:
    static bool dynamicSolid(const btDbvtProxy& proxy);
    void findPairs(btDbvtProxy& mover);

    btScalar moverMargin_;
    std::vector<btDbvtProxy*> dynamics_;  // the proxies of dynamic solid objects
    int fixedDynamics_ = 0;
    bool searchSkipped_ = false;
};

}  // namespace kerb
