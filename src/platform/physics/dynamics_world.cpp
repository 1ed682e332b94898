#include "platform/physics/dynamics_world.h"

#include <algorithm>

namespace kerb {

void DynamicsWorld::dropMove(const btRigidBody& body) {
    std::erase_if(moves_, [&](const Move& m) { return m.body == &body; });
}

void DynamicsWorld::addKinematicBody(btRigidBody& body) {
    addCollisionObject(&body, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    kinematics_.push_back(&body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    std::erase(kinematics_, body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::clearForces() {
    btDiscreteDynamicsWorld::clearForces();
    for (btRigidBody* body : kinematics_) body->clearForces();  // forces added to it do nothing, and go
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
        btRigidBody& body = *m.body;
        const btTransform& from = body.getInterpolationWorldTransform();
        body.setWorldTransform(m.to);
        if (!(m.to.getBasis() == from.getBasis())) {
            // Bullet's own: the velocity from the pose of the last step to the new one, over the step.
            body.saveKinematicState(step);
            continue;
        }
        // Not turned: Bullet's sum for the spin between two equal bases comes to nothing (checked over
        // millions of orientations), so it is left out; the velocity is worked out as Bullet does.
        const btVector3 velocity = (m.to.getOrigin() - from.getOrigin()) / step;
        body.setLinearVelocity(velocity);
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationLinearVelocity(velocity);
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(m.to);
    }
    moves_.clear();
}

}  // namespace kerb
