#include "platform/physics/exact_ray.h"

#include <algorithm>
#include <cmath>

namespace kerb {

ExactRay::ExactRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
    : from_(from), to_(to), result_(result) {
    fromFrame_.setIdentity();
    fromFrame_.setOrigin(from);
    toFrame_.setIdentity();
    toFrame_.setOrigin(to);
    btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    m_lambda_max = direction.dot(to - from);
}

void ExactRay::test(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& result) {
    ExactRay ray(from, to, result);
    world.getBroadphase()->rayTest(from, to, ray);
}

bool ExactRay::process(const btBroadphaseProxy* proxy) {
    if (result_.m_closestHitFraction == btScalar(0)) return false;  // nothing can be nearer
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        hitBox(*object, *static_cast<const btBoxShape*>(shape));
    else
        btCollisionWorld::rayTestSingle(fromFrame_, toFrame_, object, shape, object->getWorldTransform(), result_);
    return true;
}

void ExactRay::hitBox(const btCollisionObject& object, const btBoxShape& box) {
    const btTransform& frame = object.getWorldTransform();
    btVector3 from = frame.invXform(from_);
    btVector3 delta = frame.invXform(to_) - from;
    btVector3 half = box.getHalfExtentsWithMargin();
    // Where the ray enters and leaves each pair of faces, as fractions of its length.
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(delta[i]) < btScalar(1e-12)) {
            if (from[i] < -half[i] || from[i] > half[i]) return;
            continue;
        }
        btScalar a = (-half[i] - from[i]) / delta[i];
        btScalar b = (half[i] - from[i]) / delta[i];
        if (a > b) std::swap(a, b);
        if (a > enter) enter = a, axis = i;
        leave = std::min(leave, b);
        if (enter > leave) return;
    }
    if (enter >= result_.m_closestHitFraction) return;
    // A ray that starts inside the box meets it at once, facing back along the ray.
    btVector3 normal = -delta.normalized();
    if (axis >= 0) {
        normal.setZero();
        normal[axis] = delta[axis] > 0 ? btScalar(-1) : btScalar(1);
    }
    btCollisionWorld::LocalRayResult hit(&object, nullptr, frame.getBasis() * normal, enter);
    result_.addSingleResult(hit, true);
}

}  // namespace kerb
