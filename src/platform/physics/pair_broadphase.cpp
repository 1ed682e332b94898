#include "platform/physics/pair_broadphase.h"

#include <algorithm>
#include <utility>

#include <btBulletCollisionCommon.h>

namespace kerb {
namespace {

// Offers each pair of leaves a search meets to the pair cache (whose filter decides), counting them
// as Bullet's own searches do: the count sets how far the clean-up after the step sweeps.
struct PairOffer : btDbvt::ICollide {
    explicit PairOffer(btDbvtBroadphase& owner) : broadphase(owner) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
        ++broadphase.m_newpairs;
    }
    btDbvtBroadphase& broadphase;
};

// A stage's list of proxies, newest first, linked through links[0] (newer) and links[1] (older).
void unlink(btDbvtProxy& proxy, btDbvtProxy*& list) {
    if (proxy.links[0])
        proxy.links[0]->links[1] = proxy.links[1];
    else
        list = proxy.links[1];
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
}

void pushFront(btDbvtProxy& proxy, btDbvtProxy*& list) {
    proxy.links[0] = nullptr;
    proxy.links[1] = list;
    if (list) list->links[0] = &proxy;
    list = &proxy;
}

const btCollisionObject& objectOf(const btDbvtProxy& proxy) {
    return *static_cast<const btCollisionObject*>(proxy.m_clientObject);
}

}  // namespace

bool PairBroadphase::mayTouch(const btCollisionObject& a, const btCollisionObject& b) {
    return a.hasContactResponse() && b.hasContactResponse() &&
           !(a.isStaticOrKinematicObject() && b.isStaticOrKinematicObject());
}

bool PairBroadphase::dynamicSolid(const btDbvtProxy& proxy) {
    const btCollisionObject& object = objectOf(proxy);
    return object.hasContactResponse() && !object.isStaticOrKinematicObject();
}

void PairBroadphase::setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher*) {
    auto& proxy = *static_cast<btDbvtProxy*>(handle);
    ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool left = true;  // it left the bound of its leaf: it may meet something new
    if (proxy.stage == STAGECOUNT) {
        // It moves again after a rest in the fixed tree.
        if (dynamicSolid(proxy)) --fixedDynamics_;
        m_sets[FIXED_SET].remove(proxy.leaf);
        proxy.leaf = m_sets[DYNAMIC_SET].insert(bounds, &proxy);
    } else {
        ++m_updates_call;
        if (Intersect(proxy.leaf->volume, bounds)) {
            // Still inside its leaf, as mostly: Bullet's update looks at that first, and then stops.
            if (proxy.leaf->volume.Contain(bounds)) {
                left = false;
            } else {
                // The leaf keeps room all round and reaches ahead of the way it moves, by m_prediction of
                // its half size.
                btVector3 lead = (proxy.m_aabbMax - proxy.m_aabbMin) / 2 * m_prediction;
                const btVector3 shift = aabbMin - proxy.m_aabbMin;
                for (int k = 0; k < 3; ++k)
                    if (shift[k] < 0) lead[k] = -lead[k];
                const btScalar margin = dynamicSolid(proxy) ? gDbvtMargin : moverMargin_;
                left = m_sets[DYNAMIC_SET].update(proxy.leaf, bounds, lead, margin);
            }
        } else {
            m_sets[DYNAMIC_SET].update(proxy.leaf, bounds);  // a jump
        }
        if (left) ++m_updates_done;
    }
    unlink(proxy, m_stageRoots[proxy.stage]);
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    proxy.stage = m_stageCurrent;
    pushFront(proxy, m_stageRoots[m_stageCurrent]);
    if (left) {
        m_needcleanup = true;
        if (!m_deferedcollide) findPairs(proxy);
    }
}

btBroadphaseProxy* PairBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
    if (dynamicSolid(*proxy)) dynamics_.push_back(proxy);
    return proxy;
}

void PairBroadphase::findPairs(btDbvtProxy& mover) {
    const btCollisionObject& object = objectOf(mover);
    PairOffer offer(*this);
    if (!object.hasContactResponse()) {
        searchSkipped_ = true;
        return;
    }
    if (!object.isStaticOrKinematicObject()) {
        m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, mover.leaf, offer);
        m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, mover.leaf, offer);
        return;
    }
    // Only dynamic bodies can pair with it. None at rest in the fixed tree, and one at most met: that
    // one is the pair a search of the tree of movers would find.
    btDbvtProxy* met = nullptr;
    int count = 0;
    if (fixedDynamics_ == 0)
        for (btDbvtProxy* d : dynamics_)
            if (Intersect(d->leaf->volume, mover.leaf->volume)) met = d, ++count;
    if (fixedDynamics_ == 0 && count <= 1) {
        if (met) offer.Process(met->leaf, mover.leaf);
        searchSkipped_ = true;
        return;
    }
    // Several: the tree's own order, as Bullet would find them.
    if (fixedDynamics_ > 0) m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, mover.leaf, offer);
    else searchSkipped_ = true;
    m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, mover.leaf, offer);
}

void PairBroadphase::destroyProxy(btBroadphaseProxy* handle, btDispatcher* dispatcher) {
    const auto& proxy = *static_cast<const btDbvtProxy*>(handle);
    if (dynamicSolid(proxy)) {
        if (proxy.stage == STAGECOUNT) --fixedDynamics_;
        std::erase(dynamics_, &proxy);
    }
    btDbvtBroadphase::destroyProxy(handle, dispatcher);
}

void PairBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bullet's collide() moves the proxies of the next stage, not updated for a whole round of
    // stages, into the fixed tree.
    for (const btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1])
        if (dynamicSolid(*p)) ++fixedDynamics_;
    // A search left out would have met the city's fixed leaves by the dozen: the clean-up of stale
    // pairs after it sweeps them all, as it would have.
    if (std::exchange(searchSkipped_, false))
        m_newpairs = std::max(m_newpairs, m_paircache->getNumOverlappingPairs());
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

}  // namespace kerb
