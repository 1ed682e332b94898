/*
 * Checks that the world pose a transform keeps between reads is still the one its parents imply
 * after each change tried here. The fixture builds a chain of three objects and a separate root;
 * the tests change local poses or parent links, read positions, rotations, matrices or transformed
 * points, and compare them with values worked out afresh by the walk functions. Reads matter as
 * much as changes, since a pose that has been read is one that a later change must outdate.
 * Reordering the steps of a test therefore changes what it tests.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

// The world pose worked out from nothing, walking up the parents, as it is defined.
glm::vec3 walkUp(const GameObject& o, glm::vec3 local) {
    const Transform& t = o.transform();
    // Scale first, then turn, then move. With the middle's set-up values and no turn, the local
    // point {1, 1, 1} is scaled to {2, 1, 0.5} and moved to {2, 3, 5.5} in the root's axes.
    glm::vec3 p = t.localPosition() + t.localRotation() * (t.localScale() * local);
    return o.parent() ? walkUp(*o.parent(), p) : p;
}
// An object's own turn and scale do not move its origin, so the walk starts at the parent with the
// local position.
glm::vec3 walkedPosition(const GameObject& o) { return o.parent() ? walkUp(*o.parent(), o.transform().localPosition()) : o.transform().localPosition(); }
// The parent's rotation stands on the left, so the local one is applied first. Scale plays no part
// in it.
glm::quat walkedRotation(const GameObject& o) {
    return o.parent() ? walkedRotation(*o.parent()) * o.transform().localRotation() : o.transform().localRotation();
}

class KeptWorldPose : public EngineTest {
protected:
    // root -> middle -> leaf, and a second root to move things under.
    KeptWorldPose()
        : root(engine.createObject("root")), middle(engine.createObject("middle", &root)),
          leaf(engine.createObject("leaf", &middle)), other(engine.createObject("other")) {
        root.transform().setLocalPosition({10, 0, -4});
        root.transform().setLocalRotation(Transform::fromEuler({0, 30, 0}));
        middle.transform().setLocalPosition({0, 2, 5});
        // The scale is uneven so that the order of scaling and turning shows in the results: the
        // leaf below it is also turned.
        middle.transform().setLocalScale({2, 1, 0.5f});
        leaf.transform().setLocalPosition({1, 1, 1});
        leaf.transform().setLocalRotation(Transform::fromEuler({10, 0, 5}));
        other.transform().setLocalPosition({-3, 0, 7});
    }
    // Every object's kept pose equals the one walked up the parents, to the last bit.
    void expectAllUpToDate(const std::string& after) {
        for (const GameObject* o : {&root, &middle, &leaf, &other}) {
            // Exact equality on floats holds only if the kept pose comes from the same operations
            // in the same order as the walk. A rewrite that is equal only on paper can fail here.
            EXPECT_EQ(o->transform().position(), walkedPosition(*o)) << o->name() << " after " << after;
            EXPECT_EQ(o->transform().rotation(), walkedRotation(*o)) << o->name() << " after " << after;
            glm::vec3 corner(0.5f, -0.5f, 0.25f);
            EXPECT_EQ(o->transform().transformPoint(corner), walkUp(*o, corner)) << o->name() << " after " << after;
            glm::vec4 viaMatrix = o->transform().localToWorld() * glm::vec4(corner, 1.0f);
            // The matrix reaches the point by other arithmetic, which rounds differently, so only
            // closeness is asked for.
            EXPECT_NEAR(glm::distance(glm::vec3(viaMatrix), walkUp(*o, corner)), 0.0f, 1e-4f) << o->name() << " after " << after;
        }
    }

    // Members are initialised in the order declared here: the root must come before the middle and
    // the middle before the leaf, as each is passed as the parent of the next.
    GameObject &root, &middle, &leaf, &other;
};

TEST_F(KeptWorldPose, EveryKindOfChangeReachesTheDescendantsReadBefore) {
    // The steps run in this order on one tree, each starting from what the last one left. At the
    // end the middle hangs under the root, the leaf is a root and the other hangs under the leaf,
    // so the last step must move the middle and leave the leaf and the other where they are.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"moving the root", [&] { root.transform().setLocalPosition({-20, 1, 3}); }},
        {"turning the root", [&] { root.transform().setLocalRotation(Transform::fromEuler({0, -75, 0})); }},
        {"scaling the middle", [&] { middle.transform().setLocalScale({1, 3, 1}); }},
        {"placing the middle in world axes", [&] { middle.transform().setPositionAndRotation({4, 4, 4}, Transform::fromEuler({0, 90, 0})); }},
        {"translating the leaf", [&] { leaf.transform().translate({0, 0, 2}); }},
        {"turning the leaf about the up axis", [&] { leaf.transform().rotateYaw(45); }},
        // An object that only turns keeps its position, but not once it or a parent moves before it is read.
        {"turning the middle in place", [&] { middle.transform().setLocalRotation(Transform::fromEuler({20, 0, 0})); }},
        {"turning the leaf, then moving it", [&] {
             leaf.transform().setLocalRotation(Transform::fromEuler({0, 0, 30}));
             leaf.transform().setLocalPosition({2, 0, 1});
         }},
        {"turning the leaf, then moving the middle", [&] {
             leaf.transform().setLocalRotation(Transform::fromEuler({5, 5, 0}));
             middle.transform().setLocalPosition({0, 3, 4});
         }},
        {"moving the middle under another root, keeping its pose", [&] { middle.setParent(&other); }},
        {"moving the middle under the root, keeping its local pose", [&] { middle.setParent(&root, false); }},
        {"making the leaf a root", [&] { leaf.setParent(nullptr); }},
        {"moving the other root under the leaf", [&] { other.setParent(&leaf, false); }},
        {"moving the root after all that", [&] { root.transform().setLocalPosition({1, 2, 3}); }},
    };
    // These are also the first reads, so the first change already meets poses that were worked out
    // before it.
    expectAllUpToDate("the set-up");
    for (const auto& [what, change] : changes) {
        change();
        expectAllUpToDate(what);
    }
}

TEST_F(KeptWorldPose, ChildrenReadBeforeTheirParentsAreStillUpToDateAfterTheParentMoves) {
    // The leaf is read first, which brings its parents up to date on the way; then only the root moves.
    EXPECT_EQ(leaf.transform().position(), walkedPosition(leaf));
    root.transform().setLocalPosition({0, 0, 100});
    EXPECT_EQ(leaf.transform().position(), walkedPosition(leaf));
    // A new child of a read parent starts from the parent's pose, and so does a copy of the whole tree.
    GameObject& late = engine.createObject("late", &leaf);
    late.transform().setLocalPosition({0, 0, 1});
    EXPECT_EQ(late.transform().position(), walkedPosition(late));
    // The copy brings its children along: child(0) is the copied leaf and the child below that is
    // the copied late object.
    GameObject& copy = engine.instantiate(middle, &other);
    EXPECT_EQ(copy.child(0).child(0).transform().position(), walkedPosition(copy.child(0).child(0)));
    EXPECT_NE(copy.child(0).transform().position(), leaf.transform().position()) << "the copy hangs under another root";
}

TEST_F(KeptWorldPose, ThePoseAndTheMatrixAreEachKeptUpToDateWhicheverIsReadAlone) {
    // Reads the matrix alone, without asking for position or rotation, so that the two kinds of
    // read can be kept apart below.
    auto matrixPoint = [](const GameObject& o) { return glm::vec3(o.transform().localToWorld() * glm::vec4(1, 2, 3, 1)); };
    auto expectMatrix = [&](const GameObject& o, const char* after) {
        EXPECT_NEAR(glm::distance(matrixPoint(o), walkUp(o, {1, 2, 3})), 0.0f, 1e-4f) << o.name() << " after " << after;
    };
    // Only the poses are read, then something moves, then only the matrices; and the other way round.
    EXPECT_EQ(leaf.transform().position(), walkedPosition(leaf));
    root.transform().setLocalPosition({5, 5, 5});
    expectMatrix(leaf, "the root moved with only the poses read");
    expectMatrix(middle, "the root moved with only the poses read");
    // The matrices of leaf and middle were just read, while the leaf's pose was last read before
    // the root moved. Both must now come out right.
    middle.transform().setLocalRotation(Transform::fromEuler({0, 40, 0}));
    expectMatrix(leaf, "the middle turned with only the matrices read");
    EXPECT_EQ(leaf.transform().position(), walkedPosition(leaf)) << "the middle turned with only the matrices read";
    root.transform().setLocalScale({1, 2, 1});
    expectMatrix(leaf, "the root grew with the leaf's pose read");
    EXPECT_EQ(leaf.transform().rotation(), walkedRotation(leaf));
    expectAllUpToDate("both read in turn");
}

TEST_F(KeptWorldPose, PointsGoIntoLocalAxesAndBack) {
    glm::vec3 world(3, -2, 8);
    glm::vec3 local = leaf.transform().inverseTransformPoint(world);
    EXPECT_NEAR(glm::distance(leaf.transform().transformPoint(local), world), 0.0f, 1e-4f);
    // The same world point has other local coordinates once the root has turned, so the inverse
    // has to be worked out again from the new pose.
    root.transform().rotateYaw(120);
    local = leaf.transform().inverseTransformPoint(world);
    EXPECT_NEAR(glm::distance(leaf.transform().transformPoint(local), world), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kerb::test
