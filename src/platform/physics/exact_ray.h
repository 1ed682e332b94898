#pragma once
#include <vector>

#include <btBulletCollisionCommon.h>

namespace kerb {

// A ray query over a Bullet world, like btCollisionWorld::rayTest, that meets the primitive shapes
// exactly. Bullet finds a ray's hit on a convex shape by an iterative cast whose error grows with the
// shape's size (on a ground box kilometres across, a short ray down from a wheel missed it more than a
// third of the time) and which costs thousands of instructions per candidate. Here boxes are met by a
// slab test, spheres and capsules by solving for the ray's entry, and bodies' compounds child by child
// (a hit names its child, as Bullet's own test does); meshes go through Bullet's own test.
//
// A ray that starts inside a shape meets it at once, facing back along the ray.
class ExactRay : public btBroadphaseRayCallback {
public:
    static void test(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& result);

    // The same, against only the broadphase proxies `among` (of a btDbvtBroadphase), each tested as the
    // broadphase's own walk would test it.
    static void test(const std::vector<const btBroadphaseProxy*>& among, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& result);

    bool process(const btBroadphaseProxy* proxy) override;

private:
    ExactRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result);
    // Whether `shape` is one this ray meets exactly (for a compound: every child is).
    static bool exact(const btCollisionShape& shape);
    void hitShape(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& frame, int child);
    // The fraction of the ray's length where it enters the shape and the normal there, in the shape's frame,
    // when it enters before `limit`.
    bool enterBox(const btBoxShape& box, const btVector3& from, const btVector3& delta, btScalar limit,
                  btScalar& fraction, btVector3& normal) const;
    bool enterCapsule(btScalar radius, btScalar halfHeight, int axis, const btVector3& from, const btVector3& delta,
                      btScalar limit, btScalar& fraction, btVector3& normal) const;
    void report(const btCollisionObject& object, const btVector3& worldNormal, btScalar fraction, int child);

    btVector3 from_, to_;
    btTransform fromFrame_, toFrame_;
    btCollisionWorld::RayResultCallback& result_;
};

}  // namespace kerb
