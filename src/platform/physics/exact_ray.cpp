#include "platform/physics/exact_ray.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace kerb {
namespace {

// Where the ray from + delta * t, t in [0, 1], enters a sphere of `radius` round `centre`: the smallest
// t, when it enters before `limit`. A ray that starts inside enters at 0.
bool enterSphere(const btVector3& centre, btScalar radius, const btVector3& from, const btVector3& delta,
                 btScalar limit, btScalar& t) {
    btVector3 m = from - centre;
    btScalar c = m.dot(m) - radius * radius;
    if (c <= 0) {
        t = 0;
        return true;
    }
    btScalar a = delta.dot(delta), b = m.dot(delta);
    if (b >= 0 || a <= 0) return false;  // pointing away
    btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t <= 1 && t < limit;
}

// The next float above `limit`, a fraction of the ray from 0 to 1 (std::nextafter, without its call).
btScalar justAbove(btScalar limit) {
    static_assert(sizeof(btScalar) == sizeof(uint32_t));
    if (!(limit >= 0 && limit < 2)) return std::nextafter(limit, btScalar(2));
    return std::bit_cast<btScalar>(std::bit_cast<uint32_t>(limit + btScalar(0)) + 1u);
}

// Whether a btDbvtBroadphase's ray walk reaches leaf `a` before leaf `b`, both on the ray: it walks the
// tree of the proxies that moved lately, then that of the resting ones, each depth first and the second
// child of a node before the first.
bool walkedBefore(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    const auto& pa = static_cast<const btDbvtProxy&>(a);
    const auto& pb = static_cast<const btDbvtProxy&>(b);
    const bool restingA = pa.stage == btDbvtBroadphase::STAGECOUNT, restingB = pb.stage == btDbvtBroadphase::STAGECOUNT;
    if (restingA != restingB) return restingB;
    const btDbvtNode* x = pa.leaf;
    const btDbvtNode* y = pb.leaf;
    if (x == y) return false;
    auto depth = [](const btDbvtNode* n) {
        int d = 0;
        for (; n->parent; n = n->parent) ++d;
        return d;
    };
    int dx = depth(x), dy = depth(y);
    for (; dx > dy; --dx) x = x->parent;
    for (; dy > dx; --dy) y = y->parent;
    // Two leaves at the same depth below the node where their paths from the root part.
    while (x->parent != y->parent) x = x->parent, y = y->parent;
    return x->parent->childs[1] == x;
}

}  // namespace

ExactRay::ExactRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
    : from_(from), to_(to), result_(result) {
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

void ExactRay::test(const std::vector<const btBroadphaseProxy*>& among, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& result) {
    ExactRay ray(from, to, result);
    std::vector<const btBroadphaseProxy*> reached;
    for (const btBroadphaseProxy* leaf : among)
        if (ray.reaches(*leaf)) reached.push_back(leaf);
    std::sort(reached.begin(), reached.end(), [](const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        return walkedBefore(*a, *b);
    });
    for (const btBroadphaseProxy* leaf : reached)
        if (!ray.process(leaf)) return;
}

bool ExactRay::process(const btBroadphaseProxy* proxy) {
    if (result_.m_closestHitFraction == btScalar(0)) return false;  // nothing can be nearer
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (exact(*shape))
        hitShape(*object, *shape, object->getWorldTransform(), -1);
    else
        btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from_), btTransform(btMatrix3x3::getIdentity(), to_),
                                        object, shape, object->getWorldTransform(), result_);
    return true;
}

void ExactRay::offer(btCollisionObject& object) {
    if (!result_.needsCollision(object.getBroadphaseHandle())) return;
    const btCollisionShape* shape = object.getCollisionShape();
    if (exact(*shape))
        hitShape(object, *shape, object.getWorldTransform(), -1);
    else
        needsBullet_ = true;
}

// Flattened, as is hitShape: a leaf's bounds test and its shape's exact test are inlined (Bullet's
// vector and transform helpers included), not calls for each leaf a ray reaches. Without fused
// multiply-adds the sums come out the same.
[[gnu::flatten]] void ExactRay::offer(const btBroadphaseProxy& leaf) {
    if (reaches(leaf)) offer(*static_cast<btCollisionObject*>(leaf.m_clientObject));
}

bool ExactRay::reaches(const btVector3& lo, const btVector3& hi) const {
    // Bullet's tree walk for a ray has no box of its own round it: the leaf's bounds as they are.
    btVector3 bounds[2] = {lo, hi};
    btScalar enter = 1;
    return btRayAabb2(from_, m_rayDirectionInverse, m_signs, bounds, enter, 0, m_lambda_max);
}

bool ExactRay::reaches(const btBroadphaseProxy& leaf) const {
    const btDbvtVolume& bounds = static_cast<const btDbvtProxy&>(leaf).leaf->volume;
    return reaches(bounds.Mins(), bounds.Maxs());
}

bool ExactRay::settled() const {
    return !needsBullet_ && !(result_.hasHit() && tiedAt_ == result_.m_closestHitFraction);
}

bool ExactRay::exact(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case EMPTY_SHAPE_PROXYTYPE:
        return true;
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const btCollisionShape* child = compound.getChildShape(i);
            if (child->isCompound() || !exact(*child)) return false;
        }
        return true;
    }
    default:
        return false;
    }
}

[[gnu::flatten]] void ExactRay::hitShape(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& frame,
                        int child) {
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            hitShape(object, *compound.getChildShape(i), frame * compound.getChildTransform(i), i);
        return;
    }
    btVector3 from = frame.invXform(from_);
    btVector3 delta = frame.invXform(to_) - from;
    // Met just as far as the nearest so far is a tie (noted, the first found stays); the shapes are
    // asked for hits up to and including the limit to see it.
    btScalar limit = result_.m_closestHitFraction, fraction = 0;
    btScalar reach = justAbove(limit);
    btVector3 normal(0, 0, 0);
    bool entered = false;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        entered = enterBox(static_cast<const btBoxShape&>(shape), from, delta, reach, fraction, normal);
        break;
    case SPHERE_SHAPE_PROXYTYPE: {
        btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
        entered = enterSphere(btVector3(0, 0, 0), radius, from, delta, reach, fraction);
        if (entered) normal = from + delta * fraction;
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        entered = enterCapsule(capsule.getRadius(), capsule.getHalfHeight(), capsule.getUpAxis(), from, delta, reach,
                               fraction, normal);
        break;
    }
    default:
        return;  // an empty shape has nothing to meet
    }
    if (!entered || fraction > limit) return;
    if (fraction == limit) {
        tiedAt_ = limit;
        return;
    }
    // A ray that starts inside meets the shape at once, facing back along the ray.
    if (fraction == 0 || normal.length2() < btScalar(1e-24)) normal = -delta;
    report(object, frame.getBasis() * normal.normalized(), fraction, child);
}

bool ExactRay::enterBox(const btBoxShape& box, const btVector3& from, const btVector3& delta, btScalar limit,
                        btScalar& fraction, btVector3& normal) const {
    btVector3 half = box.getHalfExtentsWithMargin();
    // Where the ray enters and leaves each pair of faces, as fractions of its length.
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(delta[i]) < btScalar(1e-12)) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar a = (-half[i] - from[i]) / delta[i];
        btScalar b = (half[i] - from[i]) / delta[i];
        if (a > b) std::swap(a, b);
        if (a > enter) enter = a, axis = i;
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    if (enter >= limit) return false;
    fraction = enter;
    normal.setZero();
    if (axis >= 0) normal[axis] = delta[axis] > 0 ? btScalar(-1) : btScalar(1);
    return true;
}

bool ExactRay::enterCapsule(btScalar radius, btScalar halfHeight, int axis, const btVector3& from,
                            const btVector3& delta, btScalar limit, btScalar& fraction, btVector3& normal) const {
    // The capsule is the points within `radius` of the segment from -halfHeight to +halfHeight on `axis`.
    auto nearestOnAxis = [&](const btVector3& p) {
        btVector3 q(0, 0, 0);
        q[axis] = std::clamp(p[axis], -halfHeight, halfHeight);
        return q;
    };
    if ((from - nearestOnAxis(from)).length2() <= radius * radius) {
        fraction = 0;
        return true;
    }
    // The side: the infinite cylinder round the axis, entered within the straight part.
    btVector3 m = from, d = delta;
    m[axis] = 0;
    d[axis] = 0;
    btScalar best = limit;
    bool found = false;
    btScalar a = d.dot(d), b = m.dot(d), c = m.dot(m) - radius * radius;
    if (a > 0 && b < 0) {
        btScalar disc = b * b - a * c;
        if (disc >= 0) {
            btScalar t = (-b - std::sqrt(disc)) / a;
            btScalar along = from[axis] + delta[axis] * t;
            if (t >= 0 && t <= 1 && t < best && along >= -halfHeight && along <= halfHeight) {
                best = t;
                found = true;
                normal = m + d * t;
            }
        }
    }
    // The two caps.
    for (btScalar end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        btScalar t = 0;
        if (enterSphere(centre, radius, from, delta, best, t) && t < best) {
            best = t;
            found = true;
            normal = from + delta * t - centre;
        }
    }
    if (!found) return false;
    fraction = best;
    return true;
}

void ExactRay::report(const btCollisionObject& object, const btVector3& worldNormal, btScalar fraction, int child) {
    // Bullet names a compound's child by the triangle index of the shape info it reports.
    btCollisionWorld::LocalShapeInfo info{-1, child};
    btCollisionWorld::LocalRayResult hit(&object, child >= 0 ? &info : nullptr, worldNormal, fraction);
    result_.addSingleResult(hit, true);
}

}  // namespace kerb
