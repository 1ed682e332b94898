#pragma once
#include <btBulletCollisionCommon.h>

namespace kerb {

// A ray query over a Bullet world, like btCollisionWorld::rayTest, that meets boxes exactly. Bullet
// finds a ray's hit on a convex shape by an iterative cast whose error grows with the shape's size: on
// a ground box kilometres across, a short ray down from a wheel missed it more than a third of the
// time. Here the boxes that stand on their own are met by a slab test; every other shape (bodies'
// compounds, spheres, capsules, meshes) goes through Bullet's own test.
class ExactRay : public btBroadphaseRayCallback {
public:
    static void test(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& result);

    bool process(const btBroadphaseProxy* proxy) override;

private:
    ExactRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result);
    void hitBox(const btCollisionObject& object, const btBoxShape& box);

    btVector3 from_, to_;
    btTransform fromFrame_, toFrame_;
    btCollisionWorld::RayResultCallback& result_;
};

}  // namespace kerb
