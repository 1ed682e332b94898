#include <algorithm>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/trigger_book.h"

namespace kerb::test {
namespace {

// The parts Bullet's own pair test finds touching the trigger, in the order it reports them first.
struct PairParts : btCollisionWorld::ContactResultCallback {
    explicit PairParts(const btCollisionObject* b) : body(b) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper*, int, int indexB) override {
        if (point.getDistance() >= 0.0f) return 0.0f;
        int part = a->getCollisionObject() == body ? indexA : indexB;
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
        return 0.0f;
    }
    const btCollisionObject* body;
    std::vector<int> parts;
};

// A box trigger and a body of three boxes (a bus's body, a mirror and a roof box) at random poses
// around it, many of them just touching or just apart, awake and asleep: the trigger book's own test
// finds exactly the parts Bullet's pair test finds.
TEST(TriggerParts, ABoxMeetsTheSamePartsOfABodyAsBulletsPairTestFinds) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);

    btBoxShape bay(btVector3(2.0f, 1.0f, 6.0f));
    btCollisionObject trigger;
    trigger.setCollisionShape(&bay);
    trigger.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(&trigger);

    btBoxShape hull(btVector3(1.25f, 1.5f, 6.0f)), mirror(btVector3(0.1f, 0.3f, 0.2f)), roof(btVector3(0.8f, 0.2f, 1.5f));
    btCompoundShape bus(false);
    bus.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.5f, 0)), &hull);
    bus.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(1.4f, 2.2f, 5.5f)), &mirror);
    bus.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 3.2f, -2.0f)), &roof);
    btCollisionObject body;
    body.setCollisionShape(&bus);
    body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    world.addCollisionObject(&body);

    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int touching = 0, apart = 0, asleep = 0;
    for (int i = 0; i < 3000; ++i) {
        const float yaw = 6.283f * unit(random);
        trigger.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f * unit(random)),
                                              btVector3(0, 1.0f + 0.2f * unit(random), 0)));
        // Spread round the bay out to where the body just touches it.
        btVector3 at(9.0f * (unit(random) - 0.5f), 3.0f * (unit(random) - 0.5f), 22.0f * (unit(random) - 0.5f));
        body.setWorldTransform(btTransform(btQuaternion(btVector3(0.05f * unit(random), 1, 0.05f * unit(random)), yaw), at));
        const bool sleeping = i % 10 == 0;
        trigger.forceActivationState(ISLAND_SLEEPING);
        body.forceActivationState(sleeping ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);

        btVector3 lo, hi;
        trigger.getCollisionShape()->getAabb(trigger.getWorldTransform(), lo, hi);
        std::vector<int> ours;
        ASSERT_TRUE(TriggerBook::boxPartsTouched(world, trigger, lo, hi, body, ours));
        PairParts bullet(&body);
        world.contactPairTest(&trigger, &body, bullet);
        ASSERT_EQ(ours, bullet.parts) << "pose " << i;
        // Asked about some of the parts only: Bullet's parts among those (a short mask leaves the rest out).
        const std::vector<char> wanted = i % 3 == 0 ? std::vector<char>{1, 0} : std::vector<char>{0, 1, 1};
        std::vector<int> some, expected;
        ASSERT_TRUE(TriggerBook::boxPartsTouched(world, trigger, lo, hi, body, some, &wanted));
        for (int part : bullet.parts)
            if (size_t(part) < wanted.size() && wanted[size_t(part)]) expected.push_back(part);
        ASSERT_EQ(some, expected) << "pose " << i;
        if (sleeping)
            asleep += ours.empty();
        else
            (ours.empty() ? apart : touching) += 1;
    }
    EXPECT_GT(touching, 500);
    EXPECT_GT(apart, 500);
    EXPECT_EQ(asleep, 300) << "two objects asleep are never in touch";

    // A sphere is not a box: left to Bullet's own test.
    btSphereShape ball(1.0f);
    trigger.setCollisionShape(&ball);
    std::vector<int> parts;
    EXPECT_FALSE(TriggerBook::boxPartsTouched(world, trigger, btVector3(-1, -1, -1), btVector3(1, 1, 1), body, parts));
    EXPECT_TRUE(parts.empty());
    world.removeCollisionObject(&body);
    world.removeCollisionObject(&trigger);
}

}  // namespace
}  // namespace kerb::test
