#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "physics_fixture.h"
#include "platform/physics/pair_broadphase.h"

namespace kerb::test {
namespace {

struct MayTouch : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return PairBroadphase::mayTouch(*static_cast<const btCollisionObject*>(a->m_clientObject),
                                        *static_cast<const btCollisionObject*>(b->m_clientObject));
    }
};

// A small deterministic generator, the same on every platform.
struct Dice {
    uint32_t state = 2463534242u;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return float(next() % 10000) / 10000.0f; }
    bool chance(float p) { return unit() < p; }
};

enum Kind { Static, Kinematic, Dynamic, Trigger, StaticTrigger };

struct Thing {
    Kind kind;
    btCollisionObject object;
    btVector3 center{0, 0, 0}, half{1, 1, 1}, heading{0, 0, 0};
    int restFor = 0;  // steps left standing still (not updated at all, as a sleeping body)
    btBroadphaseProxy* reference = nullptr;
    btBroadphaseProxy* ours = nullptr;
};

// Both broadphases driven through the same moves: every pair, in the order the cache holds them.
std::vector<std::pair<int, int>> pairsOf(btBroadphaseInterface& broadphase) {
    std::vector<std::pair<int, int>> out;
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    auto index = [](const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
    };
    for (int i = 0; i < pairs.size(); ++i) out.emplace_back(index(pairs[i].m_pProxy0), index(pairs[i].m_pProxy1));
    return out;
}

// Whether two pairs of objects' bounds overlap, as the world's narrowphase would need them.
bool boundsMeet(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
}

// Traffic of every kind moving, resting (a resting dynamic body sits in the fixed tree), jumping and
// coming and going among static colliders on a ground, as in the city, through Bullet's own broadphase
// and ours. With Bullet's room round movers' leaves, ours (which leaves out hopeless searches) holds
// exactly Bullet's pairs, in the same order, after every step; with its own wider room, it holds at
// least every pair of Bullet's whose bounds meet.
TEST(PairBroadphase, KeepsThePairsOfBulletsOwnBroadphase) {
    for (btScalar margin : {gDbvtMargin, PairBroadphase::kMoverMargin}) {
        SCOPED_TRACE(margin);
        const bool exact = margin == gDbvtMargin;
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        MayTouch filter;
        btDbvtBroadphase reference;
        PairBroadphase ours(margin);
        reference.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        ours.getOverlappingPairCache()->setOverlapFilterCallback(&filter);

        Dice dice;
        const Kind kinds[] = {Static, Static, Static, Kinematic, Kinematic, Dynamic, Trigger, StaticTrigger};
        std::vector<std::unique_ptr<Thing>> things;
        for (int i = 0; i < 64; ++i) {
            auto t = std::make_unique<Thing>();
            t->kind = kinds[i % 8];
            int flags = t->kind == Static || t->kind == StaticTrigger ? btCollisionObject::CF_STATIC_OBJECT
                        : t->kind == Dynamic                          ? 0
                                                                      : btCollisionObject::CF_KINEMATIC_OBJECT;
            if (t->kind == Trigger || t->kind == StaticTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            t->object.setCollisionFlags(flags);
            t->object.setUserIndex(i);
            t->center = btVector3(dice.unit() * 40, 0, dice.unit() * 40);
            t->half = btVector3(0.5f + dice.unit() * 3, 0.5f + dice.unit(), 0.5f + dice.unit() * 3);
            t->center.setY(t->half.y());  // standing on the ground
            t->heading = btVector3(dice.unit() - 0.5f, 0, dice.unit() - 0.5f) * 0.6f;
            things.push_back(std::move(t));
        }
        things[0]->center = btVector3(20, -1, 20);  // the ground
        things[0]->half = btVector3(30, 1.02f, 30);
        auto create = [&](Thing& t) {
            btVector3 lo = t.center - t.half, hi = t.center + t.half;
            t.reference = reference.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, &t.object, 1, -1, &dispatcher);
            t.ours = ours.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, &t.object, 1, -1, &dispatcher);
        };
        for (auto& t : things) create(*t);

        int stepsWithRestingDynamics = 0;
        size_t mostPairs = 0;
        for (int step = 0; step < 600; ++step) {
            for (auto& owned : things) {
                Thing& t = *owned;
                const bool moves = t.kind == Kinematic || t.kind == Dynamic || t.kind == Trigger;
                if (moves && t.restFor > 0) {
                    --t.restFor;
                    continue;
                }
                if (moves && dice.chance(0.01f)) t.restFor = 3 + int(dice.next() % 40);
                if (&t != things[0].get() && dice.chance(0.004f)) {  // gone, and back somewhere else
                    reference.destroyProxy(t.reference, &dispatcher);
                    ours.destroyProxy(t.ours, &dispatcher);
                    t.center = btVector3(dice.unit() * 40, t.half.y(), dice.unit() * 40);
                    create(t);
                    continue;
                }
                // A static collider stays, or jumps now and then.
                if (!moves && (&t == things[0].get() || !dice.chance(0.01f))) continue;
                if (!moves || dice.chance(0.02f))
                    t.center = btVector3(dice.unit() * 40, t.half.y(), dice.unit() * 40);
                else
                    t.center += t.heading;
                if (t.center.x() < 0 || t.center.x() > 40) t.heading.setX(-t.heading.x());
                if (t.center.z() < 0 || t.center.z() > 40) t.heading.setZ(-t.heading.z());
                btVector3 lo = t.center - t.half, hi = t.center + t.half;
                reference.setAabb(t.reference, lo, hi, &dispatcher);
                ours.setAabb(t.ours, lo, hi, &dispatcher);
            }
            reference.calculateOverlappingPairs(&dispatcher);
            ours.calculateOverlappingPairs(&dispatcher);
            auto expected = pairsOf(reference);
            if (exact) {
                ASSERT_EQ(pairsOf(ours), expected) << "after step " << step;
            } else {
                btOverlappingPairCache& held = *ours.getOverlappingPairCache();
                btBroadphasePairArray& pairs = reference.getOverlappingPairCache()->getOverlappingPairArray();
                for (int i = 0; i < pairs.size(); ++i) {
                    const auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
                    const auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
                    if (!boundsMeet(*pairs[i].m_pProxy0, *pairs[i].m_pProxy1)) continue;
                    Thing& ta = *things[size_t(a->getUserIndex())];
                    Thing& tb = *things[size_t(b->getUserIndex())];
                    ASSERT_TRUE(held.findPair(ta.ours, tb.ours))
                        << a->getUserIndex() << "-" << b->getUserIndex() << " after step " << step;
                }
            }
            mostPairs = std::max(mostPairs, expected.size());
            stepsWithRestingDynamics += ours.fixedDynamicCount() > 0;
        }
        EXPECT_GT(mostPairs, 5u);
        EXPECT_GT(stepsWithRestingDynamics, 50);  // kinematic movers had to search the fixed tree too
        for (auto& t : things) {
            reference.destroyProxy(t->reference, &dispatcher);
            ours.destroyProxy(t->ours, &dispatcher);
        }
        EXPECT_EQ(ours.fixedDynamicCount(), 0);
    }
}

}  // namespace
}  // namespace kerb::test

namespace kerb::test {
namespace {

// A kinematic car driven into a ball that has lain still long enough to fall asleep (Bullet then moves
// it to the tree of things at rest) still pushes it ahead, as it pushes a ball that is awake.
TEST_F(PhysicsTest, AKinematicBodyPushesADynamicBodyThatFellAsleep) {
    for (int rest : {5, 400}) {
        SCOPED_TRACE(rest);
        GameObject& floor = ground();
        GameObject& pusher = box("Pusher", {-3, 1, 0}, {1, 2, 4});
        pusher.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
        Rigidbody& rb = ball("Ball", {0, 0.5f, 0});
        steps(rest);
        for (int i = 0; i < 100; ++i) {
            pusher.transform().translate({0.05f, 0, 0});
            steps(1);
        }
        EXPECT_GT(rb.transform().position().x, 2.5f);
        for (GameObject* o : {&floor, &pusher, &rb.gameObject()}) engine.destroy(*o);
        steps(1);
    }
}

// A dynamic body flying free stops at a static wall placed in its way, at the wall placed again further
// on, and flies on through where the wall was once it is gone.
TEST_F(PhysicsTest, ADynamicBodyMeetsStaticCollidersPlacedMovedAndRemoved) {
    Rigidbody& rb = ball("Ball", {0, 3, 0});
    rb.useGravity = false;
    steps(1);
    GameObject& wall = box("Wall", {4, 3, 0}, {1, 6, 6});
    BoxCollider& c = *wall.getComponent<BoxCollider>();
    for (float face : {3.5f, 7.5f, 100.0f}) {
        SCOPED_TRACE(face);
        rb.setVelocity({5, 0, 0});
        steps(60);
        if (face < 100.0f) {
            EXPECT_NEAR(rb.transform().position().x, face - 0.7f, 0.3f);  // against it, not through
            c.setEnabled(false);
            wall.transform().setPosition({8, 3, 0});
            c.setEnabled(face < 7.0f);
        } else {
            EXPECT_GT(rb.transform().position().x, 9.0f);
        }
    }
}

}  // namespace
}  // namespace kerb::test
