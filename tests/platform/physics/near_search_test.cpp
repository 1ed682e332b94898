#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/collider_grid.h"
#include "platform/physics/sorted_bounds.h"

namespace kerb::test {
namespace {

struct Bounds {
    btVector3 lo, hi;
};

// Whether the segment reaches the box, as Bullet's tree walk decides it for a ray.
bool reaches(const btVector3& from, const btVector3& to, const Bounds& b) {
    btVector3 direction = (to - from).normalized();
    btVector3 inverse;
    unsigned signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
        signs[i] = inverse[i] < 0.0;
    }
    const btVector3 bounds[2] = {b.lo, b.hi};
    btScalar enter = 1;
    return btRayAabb2(from, inverse, signs, bounds, enter, 0, direction.dot(to - from));
}

// Boxes from pebbles to a ground kilometres across, and segments from a wheel's short ray down to long
// diagonals across many cells: every search visits every box a segment reaches, the grid each once.
TEST(NearSearch, EverythingASegmentReachesIsVisited) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-120.0f, 120.0f), unit(0.0f, 1.0f);
    std::vector<Bounds> boxes{{{-2000, -1, -2000}, {2000, 0, 2000}}, {{-60, 0, -1}, {60, 4, 1}}};
    for (int i = 0; i < 600; ++i) {
        btVector3 at(across(random), 3 * unit(random), across(random));
        btVector3 half(0.05f + 12 * unit(random) * unit(random), 0.1f + 4 * unit(random), 0.05f + 12 * unit(random) * unit(random));
        boxes.push_back({at - half, at + half});
    }
    std::vector<btCollisionObject> objects(boxes.size());
    ColliderGrid grid;
    SortedBounds sorted;
    for (size_t i = 0; i < boxes.size(); ++i) {
        grid.add(objects[i], boxes[i].lo, boxes[i].hi);
        sorted.add(objects[i], boxes[i].lo, boxes[i].hi);
    }
    sorted.sort();

    int reached = 0;
    for (int i = 0; i < 4000; ++i) {
        btVector3 from(across(random), 5 * unit(random), across(random)), to;
        switch (i % 4) {
        case 0: to = from - btVector3(0, 0.2f + unit(random), 0); break;  // a wheel's ray
        case 1: to = from + btVector3(across(random), 0, across(random)) * 0.2f; break;
        case 2: to = from + btVector3(across(random) * 0.2f, 0, 0); break;  // along x only
        default: to = from + btVector3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f) * 2.0f; break;
        }
        if ((to - from).length2() < 1e-6f) continue;
        std::vector<const btCollisionObject*> inGrid, inSorted, inBox;
        ASSERT_TRUE(grid.forEachNear(from, to, [&](btCollisionObject& o, const btVector3&, const btVector3&) { inGrid.push_back(&o); }));
        ASSERT_TRUE(sorted.forEachNear(from, to, [&](btCollisionObject& o, const btVector3&, const btVector3&) { inSorted.push_back(&o); }));
        // The segment's box searched whole, as rays gathered together are.
        ASSERT_TRUE(grid.forEachInBox(to, from, [&](btCollisionObject& o, const btVector3&, const btVector3&) { inBox.push_back(&o); }));
        std::set<const btCollisionObject*> gridSet(inGrid.begin(), inGrid.end()), sortedSet(inSorted.begin(), inSorted.end()),
            boxSet(inBox.begin(), inBox.end());
        EXPECT_EQ(gridSet.size(), inGrid.size()) << "segment " << i << ": the grid visited something twice";
        EXPECT_EQ(boxSet.size(), inBox.size()) << "segment " << i << ": the box's search visited something twice";
        for (size_t k = 0; k < boxes.size(); ++k) {
            if (!reaches(from, to, boxes[k])) continue;
            ++reached;
            EXPECT_TRUE(gridSet.count(&objects[k])) << "segment " << i << " reaches box " << k << ", the grid missed it";
            EXPECT_TRUE(sortedSet.count(&objects[k])) << "segment " << i << " reaches box " << k << ", the sorted bounds missed it";
            EXPECT_TRUE(boxSet.count(&objects[k])) << "segment " << i << " reaches box " << k << ", the box's search missed it";
        }
        // What is visited is near the segment, not everything in its cells.
        EXPECT_LT(inGrid.size(), 40u) << "segment " << i;
    }
    EXPECT_GT(reached, 2000);
}

// Bodies that moved since the bounds were filled: bounds read again in place and sorted by insertion
// answer every search as bounds filled anew would; bounds that stop being numbers have them filled anew.
TEST(NearSearch, BoundsReadAgainAfterAMoveAnswerAsBoundsFilledAnew) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-100.0f, 100.0f), unit(0.0f, 1.0f);
    std::vector<Bounds> boxes;
    for (int i = 0; i < 80; ++i) {
        btVector3 at(across(random), unit(random), across(random)), half(1 + 6 * unit(random), 1, 1 + 2 * unit(random));
        boxes.push_back({at - half, at + half});
    }
    std::vector<btCollisionObject> objects(boxes.size());
    auto boundsOf = [&](const btCollisionObject& o, btVector3& lo, btVector3& hi) {
        const Bounds& b = boxes[size_t(&o - objects.data())];
        lo = b.lo, hi = b.hi;
    };
    SortedBounds kept;
    for (size_t i = 0; i < boxes.size(); ++i) kept.add(objects[i], boxes[i].lo, boxes[i].hi);
    kept.sort();
    auto visited = [&](const SortedBounds& bounds, const btVector3& a, const btVector3& b) {
        std::vector<const btCollisionObject*> out;
        EXPECT_TRUE(bounds.forEachNear(a, b, [&](btCollisionObject& o, const btVector3&, const btVector3&) { out.push_back(&o); }));
        std::sort(out.begin(), out.end());
        return out;
    };
    for (int step = 0; step < 60; ++step) {
        // A step of driving for most, a jump across the town for a few (one far wider than the rest).
        for (size_t i = 0; i < boxes.size(); ++i) {
            btVector3 move = i % 9 == 0 ? btVector3(across(random), 0, across(random))
                                        : btVector3(unit(random) - 0.5f, 0, unit(random) - 0.5f) * 0.6f;
            boxes[i].lo += move, boxes[i].hi += move;
        }
        if (step == 30) boxes[7].hi.setX(boxes[7].lo.x() + 40);
        ASSERT_TRUE(kept.refresh(boundsOf));
        SortedBounds fresh;
        for (size_t i = 0; i < boxes.size(); ++i) fresh.add(objects[i], boxes[i].lo, boxes[i].hi);
        fresh.sort();
        for (int k = 0; k < 50; ++k) {
            btVector3 a(across(random), unit(random), across(random));
            btVector3 b = a + btVector3(across(random), 0, across(random)) * 0.1f;
            ASSERT_EQ(visited(kept, a, b), visited(fresh, a, b)) << "step " << step << ", search " << k;
        }
    }
    boxes[3].lo.setX(NAN);
    EXPECT_FALSE(kept.refresh(boundsOf));
}

}  // namespace
}  // namespace kerb::test
