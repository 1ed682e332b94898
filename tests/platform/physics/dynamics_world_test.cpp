#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/dynamics_world.h"

namespace kerb::test {
namespace {

bool sameBits(const btVector3& a, const btVector3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
    return true;
}

// A car's shape: its body and the cabin on top, off its centre, and a capsule of a bumper turned across.
std::unique_ptr<btCompoundShape> carShape(btBoxShape& body, btBoxShape& cabin, btCapsuleShape& bumper, float shift) {
    auto shape = std::make_unique<btCompoundShape>(false);
    shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.1f, 0.6f, shift)), &body);
    shape->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(0, 1.3f, shift - 0.4f)), &cabin);
    shape->addChildShape(btTransform(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0, 0.4f, 2.3f)), &bumper);
    return shape;
}

// The bounds the world gives a kinematic compound at each step are the ones Bullet's own update works
// out, bit for bit, as it moves straight (the basis kept), turns, stands still, and is given a new shape
// at the same place (taken out and put back, as a body rebuilt).
TEST(DynamicsWorld, AKinematicCompoundHasBulletsOwnBoundsAtEveryStep) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setForceUpdateAllAabbs(false);

    btBoxShape body(btVector3(0.9f, 0.5f, 2.2f)), cabin(btVector3(0.8f, 0.3f, 1.1f));
    btCapsuleShape bumper(0.2f, 1.6f);
    std::unique_ptr<btCompoundShape> shape = carShape(body, cabin, bumper, -0.2f);
    btRigidBody car(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape.get()));
    car.setCollisionFlags(car.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    car.forceActivationState(DISABLE_DEACTIVATION);
    btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(31.3f, 0.02f, -17.9f));
    car.setWorldTransform(pose);
    world.addKinematicBody(car);

    enum Move { Straight, Turn, Stand, Reshape };
    const Move moves[] = {Straight, Straight, Turn, Straight, Stand, Stand, Turn, Turn, Straight, Reshape, Straight, Stand};
    for (int round = 0; round < 20; ++round)
        for (Move move : moves) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", move " << int(move));
            if (move == Straight) pose.setOrigin(pose.getOrigin() + pose.getBasis().getColumn(2) * 0.173f);
            if (move == Turn) pose.setRotation(btQuaternion(btVector3(0, 1, 0), 0.021f * float(round + 1)) * pose.getRotation());
            if (move == Reshape) {
                world.removeRigidBody(&car);
                shape = carShape(body, cabin, bumper, 0.25f * float(round % 3));
                car.setCollisionShape(shape.get());
                world.addKinematicBody(car);
            }
            car.setWorldTransform(pose);
            world.performDiscreteCollisionDetection();

            btVector3 lo, hi;
            shape->getAabb(pose, lo, hi);
            const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
            lo -= threshold;
            hi += threshold;
            EXPECT_TRUE(sameBits(car.getBroadphaseHandle()->m_aabbMin, lo));
            EXPECT_TRUE(sameBits(car.getBroadphaseHandle()->m_aabbMax, hi));
        }
    world.removeRigidBody(&car);
}

}  // namespace
}  // namespace kerb::test
