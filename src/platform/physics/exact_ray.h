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
//
// A caller that knows the candidates better than Bullet's tree can offer() them itself, in any order:
// the nearest hit is the same whichever order finds it, unless two candidates are met at exactly the
// same distance (then the first found wins) or one needs Bullet's own test. settled() says whether
// neither happened; when not, test() the whole world again to have Bullet's order decide.
class ExactRay : public btBroadphaseRayCallback {
public:
    static void test(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& result);
    // The same, against only the leaves `among` of a btDbvtBroadphase (in any order), each the ray
    // reaches tested in the order the broadphase's own walk would reach it.
    static void test(const std::vector<const btBroadphaseProxy*>& among, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& result);

    ExactRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result);

    bool process(const btBroadphaseProxy* proxy) override;
    // Tests one candidate, as process() does, but going on past a hit at the start of the ray.
    void offer(btCollisionObject& object);
    // The object of a leaf of a btDbvtBroadphase, when the ray reaches the leaf's bounds as that
    // broadphase's own walk would.
    void offer(const btBroadphaseProxy& leaf);
    // Whether Bullet's tree would let the ray reach a leaf of these bounds.
    bool reaches(const btVector3& lo, const btVector3& hi) const;
    bool reaches(const btBroadphaseProxy& leaf) const;
    bool settled() const;

private:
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
    btCollisionWorld::RayResultCallback& result_;
    btScalar tiedAt_ = -1;       // the nearest distance met so far by two candidates, when it happened
    bool needsBullet_ = false;  // a candidate was offered that only Bullet's own test meets
};

}  // namespace kerb
