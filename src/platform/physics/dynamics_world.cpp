#include "platform/physics/dynamics_world.h"

#include <algorithm>

namespace kerb {

void DynamicsWorld::dropMove(const btRigidBody& body) {
    std::erase_if(moves_, [&](const Move& m) { return m.body == &body; });
}

void DynamicsWorld::addFixedObject(btCollisionObject& object) {
    // As btCollisionWorld::addCollisionObject places a static object, with the same filter.
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    object.setBroadphaseHandle(getBroadphase()->createProxy(lo, hi, object.getCollisionShape()->getShapeType(), &object,
                                                            btBroadphaseProxy::StaticFilter,
                                                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter,
                                                            getDispatcher()));
    object.setActivationState(ISLAND_SLEEPING);
}

void DynamicsWorld::removeFixedObject(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, getDispatcher());
    getBroadphase()->destroyProxy(proxy, getDispatcher());
    object.setBroadphaseHandle(nullptr);
}

void DynamicsWorld::saveKinematicState(btScalar step) {
    for (const Move& m : moves_) {
        // Bullet's own: the velocity from the pose of the last step to the new one, over the step.
        m.body->setWorldTransform(m.to);
        m.body->saveKinematicState(step);
    }
    moves_.clear();
}

}  // namespace kerb
