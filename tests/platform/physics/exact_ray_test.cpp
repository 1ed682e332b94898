/*
 * Checks ExactRay::test against a separate measure of distance worked out from each shape's
 * dimensions. OneShape puts a single shape in a Bullet world, Nearest collects the closest hit,
 * and outside() says how far a point is from the surface. The first test fires random rays at each
 * kind of shape and checks the point, the normal, the compound child and the stretch before the
 * hit. The second starts rays inside shapes, where the hit must come at once.
 */
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/exact_ray.h"

namespace kerb::test {
namespace {

// The nearest hit of a ray and the compound child it names (-1 for a shape on its own).
struct Nearest : btCollisionWorld::ClosestRayResultCallback {
    Nearest(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    // The child is overwritten on every report without comparing distances. That relies on hits
    // being reported only when they are no farther than the closest so far, which the base class
    // also expects before it lowers its fraction.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;
};

// A Bullet world holding one shape.
class OneShape {
public:
    explicit OneShape(std::unique_ptr<btCollisionShape> shape, const btTransform& pose)
        : shape_(std::move(shape)), dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_) {
        object_.setCollisionShape(shape_.get());
        // The pose has to be set before the object is added, because Bullet works out the object's
        // broadphase bounds from it on adding.
        object_.setWorldTransform(pose);
        world_.addCollisionObject(&object_);
    }
    // The object is declared after the world and so is destroyed before it; it must be taken out
    // first or the world would be left holding a dangling pointer.
    ~OneShape() { world_.removeCollisionObject(&object_); }
    const btCollisionShape& shape() const { return *shape_; }
    btCollisionWorld& world() { return world_; }

private:
    // The order of these members matters: the dispatcher is built from the configuration, and the
    // world from both and the broadphase. Destruction runs in reverse, so the shape goes last.
    std::unique_ptr<btCollisionShape> shape_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    btCollisionObject object_;
};

// The angle is in radians. The axis must not be zero even when the angle is, because the
// quaternion divides by its length.
btTransform pose(btVector3 at, btVector3 axis, btScalar angle) { return btTransform(btQuaternion(axis, angle), at); }

struct Shape {
    const char* name;
    std::unique_ptr<btCollisionShape> (*make)();
};

// A body of three parts apart from each other (where parts overlap, the surface is where neither is).
std::unique_ptr<btCollisionShape> compoundOfThree() {
    auto c = std::make_unique<btCompoundShape>(false);
    // A btCompoundShape does not own its children, so they are static in order to outlive every
    // compound made here.
    static btBoxShape body(btVector3(1.2f, 1.4f, 5.5f));
    static btSphereShape lamp(0.4f);
    static btCapsuleShapeX axle(0.5f, 2.0f);
    // The body spans y from 0 to 2.8. The lamp's lowest point is 3.3 - 0.4 = 2.9, and the tilted
    // axle's highest is about -1 + sin(0.3) + 0.5 = -0.2, so neither touches it.
    c->addChildShape(pose({0, 1.4f, 0}, {0, 1, 0}, 0), &body);
    c->addChildShape(pose({0.8f, 3.3f, 4.8f}, {0, 1, 0}, 0), &lamp);
    c->addChildShape(pose({0, -1.0f, -4.0f}, {0, 0, 1}, 0.3f), &axle);
    return c;
}

// How far `p` (in the shape's frame) is outside the shape's surface (negative: inside), worked out
// from the shape's description alone, and which compound child is nearest.
btScalar outside(const btCollisionShape& shape, const btVector3& p, int* child = nullptr) {
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // Each part of d is how far the point is past that pair of faces, negative when between
        // them. For half extents (2, 0.5, 3), the point (2.3, 0.9, 1) gives (0.3, 0.4, -2), so 0.5
        // outside. The centre gives (-2, -0.5, -3), so -0.5, the depth below the nearest face.
        btVector3 d = p.absolute() - static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        btVector3 out(std::max(d.x(), btScalar(0)), std::max(d.y(), btScalar(0)), std::max(d.z(), btScalar(0)));
        return out.length() + std::min(std::max(d.x(), std::max(d.y(), d.z())), btScalar(0));
    }
    case SPHERE_SHAPE_PROXYTYPE:
        return p.length() - static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(shape);
        btVector3 q = p;
        // Subtracting the nearest point of the capsule's inner segment leaves a sphere test. With
        // radius 0.3 and height 1.2, the point (0, 1, 0) loses 0.6 and lies 0.4 - 0.3 = 0.1
        // outside.
        q[c.getUpAxis()] -= std::clamp(p[c.getUpAxis()], -c.getHalfHeight(), c.getHalfHeight());
        return q.length() - c.getRadius();
    }
    // Any other type is taken to be a compound without a check, so only boxes, spheres, capsules
    // and compounds of these may be passed in.
    default: {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        btScalar best = BT_LARGE_FLOAT;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            btScalar d = outside(*compound.getChildShape(i), compound.getChildTransform(i).invXform(p));
            // The index is written only when the caller asked for it, and on a tie the first child
            // stays.
            if (d < best) best = d, child ? void(*child = i) : void();
        }
        return best;
    }
    }
}

TEST(ExactRay, MeetsEveryPrimitiveShapeOnItsSurfaceWithNothingCrossedBefore) {
    const Shape shapes[] = {
        {"box", [] { return std::unique_ptr<btCollisionShape>(new btBoxShape(btVector3(2, 0.5f, 3))); }},
        {"sphere", [] { return std::unique_ptr<btCollisionShape>(new btSphereShape(1.3f)); }},
        {"capsule X", [] { return std::unique_ptr<btCollisionShape>(new btCapsuleShapeX(0.4f, 1.8f)); }},
        {"capsule Y", [] { return std::unique_ptr<btCollisionShape>(new btCapsuleShape(0.3f, 1.2f)); }},
        {"capsule Z", [] { return std::unique_ptr<btCollisionShape>(new btCapsuleShapeZ(1.0f, 0.5f)); }},
        {"compound", compoundOfThree},
    };
    const btVector3 centre(3, -1, 2);
    const btTransform frame = pose(centre, btVector3(1, 2, 0.5f).normalized(), 0.7f);
    // The fixed seed makes the same rays come out on each run, so a ray number in a failure
    // message can be found again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const Shape& s : shapes) {
        OneShape scene(s.make(), frame);
        const btCollisionShape& shape = scene.shape();
        auto at = [&](const btVector3& world, int* child = nullptr) { return outside(shape, frame.invXform(world), child); };
        int hits = 0, misses = 0;
        for (int i = 0; i < 300; ++i) {
            // From a point some metres out toward a point near the shape: most rays hit, some miss.
            btVector3 from = centre + btVector3(unit(random), unit(random), unit(random)).normalized() * 12;
            btVector3 aim = centre + btVector3(unit(random), unit(random), unit(random)) * 1.5f;
            // The ray goes on as far again beyond the aimed point, so it does not end inside the
            // shape.
            btVector3 to = from + (aim - from) * 2;
            Nearest exact(from, to);
            ExactRay::test(scene.world(), from, to, exact);
            btScalar length = (to - from).length();
            btScalar reach = exact.hasHit() ? exact.m_closestHitFraction * length : length;
            // Nothing before the hit (or along the whole of a missing ray) lies more than a millimetre inside.
            btVector3 along = (to - from) / length;
            // Walks the ray in 2 mm steps and stops 2 mm short of the hit. A surface that was
            // passed through earlier, or missed altogether, shows up as a point with negative
            // distance.
            for (btScalar d = 0; d < reach - 0.002f; d += 0.002f)
                ASSERT_GT(at(from + along * d), -1e-3f) << s.name << " ray " << i << " crosses the shape at " << d;
            if (!exact.hasHit()) {
                ++misses;
                continue;
            }
            ++hits;
            int nearest = -1;
            btVector3 point = from + along * reach;
            EXPECT_NEAR(at(point, &nearest), 0.0f, 5e-4f) << s.name << " ray " << i;
            btVector3 n = exact.m_hitNormalWorld;
            EXPECT_NEAR(n.length(), 1.0f, 1e-4f) << s.name << " ray " << i;
            // Out along the normal is straight away from the surface.
            EXPECT_NEAR(at(point + n * 0.01f), 0.01f, 1e-3f) << s.name << " ray " << i;
            // The normal must face back toward the ray's start; the small allowance is for rays
            // that graze the surface, where the product is near zero.
            EXPECT_LT(n.dot(along), 1e-3f) << s.name << " ray " << i;
            EXPECT_EQ(exact.child, shape.isCompound() ? nearest : -1) << s.name << " ray " << i;
        }
        // Guards against a run that proves nothing: of the 300 rays, enough must hit and enough
        // must miss for both branches to be tested.
        EXPECT_GT(hits, 30) << s.name;
        EXPECT_GT(misses, 10) << s.name;
    }
}

TEST(ExactRay, ARayStartingInsideAShapeMeetsItAtOnceFacingBack) {
    struct Case {
        const char* name;
        std::unique_ptr<btCollisionShape> shape;
        btVector3 from;
    };
    // The cap case starts at y = 1.3, beyond the straight part that ends at 1 but within the
    // rounded end. The side case starts at z = -0.9, within the straight part and 0.2 off the
    // axis.
    Case cases[] = {
        {"box", std::make_unique<btBoxShape>(btVector3(1, 1, 1)), {0.5f, 0.2f, 0}},
        {"sphere", std::make_unique<btSphereShape>(1.0f), {0, 0.5f, 0.3f}},
        {"capsule cap", std::make_unique<btCapsuleShape>(0.5f, 2.0f), {0, 1.3f, 0}},
        {"capsule side", std::make_unique<btCapsuleShapeZ>(0.5f, 2.0f), {0.2f, 0, -0.9f}},
    };
    for (Case& c : cases) {
        // The shape is moved into the scene, so c.shape is null from here on.
        OneShape scene(std::move(c.shape), pose({0, 0, 0}, {0, 1, 0}, 0));
        btVector3 to = c.from + btVector3(0, -5, 0);
        Nearest exact(c.from, to);
        ExactRay::test(scene.world(), c.from, to, exact);
        ASSERT_TRUE(exact.hasHit()) << c.name;
        EXPECT_EQ(exact.m_closestHitFraction, 0.0f) << c.name;
        // The normal is the reverse of the downward ray, not that of the nearest surface: from
        // (0.5, 0.2, 0) the box's nearest face is the one at +x.
        EXPECT_NEAR(exact.m_hitNormalWorld.y(), 1.0f, 1e-6f) << c.name;
    }
}

}  // namespace
}  // namespace kerb::test
