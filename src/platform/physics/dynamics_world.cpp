#include "platform/physics/dynamics_world.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kerb {
namespace {

// Bit for bit: a basis the same but in the sign of a zero might not give the same bounds.
bool sameBits(const btVector3& a, const btVector3& b) {
    auto bits = [](btScalar f) { return std::bit_cast<uint32_t>(f); };
    return bits(a.x()) == bits(b.x()) && bits(a.y()) == bits(b.y()) && bits(a.z()) == bits(b.z());
}

bool sameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    return sameBits(a[0], b[0]) && sameBits(a[1], b[1]) && sameBits(a[2], b[2]);
}

}  // namespace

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

void DynamicsWorld::turn(const btCollisionObject& object, Turned& kept) {
    const auto& compound = *static_cast<const btCompoundShape*>(object.getCollisionShape());
    // The shape's own bounds, as btCompoundShape::addChildShape gathers them from its children.
    btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 localHi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        btVector3 childLo, childHi;
        compound.getChildShape(i)->getAabb(compound.getChildTransform(i), childLo, childHi);
        for (int k = 0; k < 3; ++k) {
            if (localLo[k] > childLo[k]) localLo[k] = childLo[k];
            if (localHi[k] < childHi[k]) localHi[k] = childHi[k];
        }
    }
    // btCompoundShape::getAabb, but for the origin.
    btVector3 half = btScalar(0.5) * (localHi - localLo);
    const btVector3 centre = btScalar(0.5) * (localHi + localLo);
    half += btVector3(compound.getMargin(), compound.getMargin(), compound.getMargin());
    const btMatrix3x3& basis = object.getWorldTransform().getBasis();
    const btMatrix3x3 absolute = basis.absolute();
    kept = {&object, object.getBroadphaseHandle()->m_uniqueId, basis, centre.dot3(basis[0], basis[1], basis[2]),
            half.dot3(absolute[0], absolute[1], absolute[2])};
}

bool DynamicsWorld::compoundBounds(const btCollisionObject& object, Turned& kept, btVector3& lo, btVector3& hi) {
    const btCollisionShape& shape = *object.getCollisionShape();
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE || static_cast<const btCompoundShape&>(shape).getNumChildShapes() == 0)
        return false;
    const btTransform& frame = object.getWorldTransform();
    if (kept.object != &object || kept.proxy != object.getBroadphaseHandle()->m_uniqueId || !sameBits(kept.basis, frame.getBasis()))
        turn(object, kept);
    const btVector3 centre = kept.centre + frame.getOrigin();
    // With btCollisionWorld::updateSingleAabb's room for contacts.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo = (centre - kept.reach) - threshold;
    hi = (centre + kept.reach) + threshold;
    return true;
}

void DynamicsWorld::updateAabbs() {
    turned_.resize(size_t(m_collisionObjects.size()));
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        // As btCollisionWorld::updateAabbs; bounds out of all measure are left to Bullet to deal with.
        btVector3 lo, hi;
        if (object->isKinematicObject() && compoundBounds(*object, turned_[size_t(i)], lo, hi) &&
            (hi - lo).length2() < btScalar(1e12))
            getBroadphase()->setAabb(object->getBroadphaseHandle(), lo, hi, m_dispatcher1);
        else
            updateSingleAabb(object);
    }
}

}  // namespace kerb
