/*
 * Builds a path of marker objects, lets movers follow it for a set number of frames and checks
 * where they stand. PathTest makes the path and asks it directly for points and rotations;
 * MoveTest adds a mover on a straight path along x, so a position comes down to one number. No
 * test asks the path for a point or rotation before a frame has passed. The two pedestrian tests
 * share the fixture, and the one with the bus also needs physics and the session's car.
 */
#include <gtest/gtest.h>

#include "game/session/game_session.h"
#include "game/traffic/move.h"
#include "game/traffic/move_path.h"
#include "game/traffic/pedestrian_movement.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A path root at the origin with markers under it.
class PathTest : public test::EngineTest {
protected:
    // The root itself becomes node 0, so n markers give n + 1 nodes: three markers make four nodes
    // and segments 0 to 2. Move_Path is added last, when the children are already in place.
    Move_Path& path(std::vector<glm::vec3> markers) {
        GameObject& root = engine.createObject("Path");
        for (size_t i = 0; i < markers.size(); ++i) {
            GameObject& m = engine.createObject("Node" + std::to_string(i + 1), &root);
            m.transform().setPosition(markers[i]);
        }
        return root.addComponent<Move_Path>();
    }
};

TEST_F(PathTest, SplinePassesThroughTheNodesWithTheEndsDoubled) {
    Move_Path& p = path({{10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    frames(1);
    ASSERT_EQ(p.nodes.size(), 4u);
    struct Case {
        int segment;
        float r;
        glm::vec3 expected;
    };
    // At r = 0 and r = 1 the curve has to meet the segment's own two nodes; the halfway rows tell
    // it from a straight line. In the middle segment x = (9 * 10 + 9 * 10 - 0 - 0) / 16 = 11.25, a
    // bulge past both nodes at x = 10.
    const Case cases[] = {
        {0, 0.0f, {0, 0, 0}},       {0, 1.0f, {10, 0, 0}},     {1, 0.0f, {10, 0, 0}},
        {1, 1.0f, {10, 0, 10}},     {2, 0.0f, {10, 0, 10}},    {2, 1.0f, {0, 0, 10}},
        // First segment, P0 = P1 = node 0: 0.5 (t^3 (-20, 0, 10) + (2 P1 + 10 t, 0, 0) + t^2 (30, 0, -10)).
        {0, 0.5f, {5.0f, 0.0f, -0.625f}},
        // Last segment, P3 = P2 = node 3.
        {2, 0.5f, {5.0f, 0.0f, 10.625f}},
        // A middle one: P0..P3 = node 0..3.
        {1, 0.5f, {11.25f, 0.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segment << " at " << c.r);
        expectNear(p.SmoothPosition(c.segment, c.r), c.expected);
    }
    expectNear(p.LinearPosition(1, 0.25f), {10, 0, 2.5f});
    expectNear(p.LinearPosition(1, 1.5f), {10, 0, 10});  // clamped
}

TEST_F(PathTest, OrientationBlendsTheNodesRotations) {
    Move_Path& p = path({{10, 0, 0}, {20, 0, 0}});
    // Node 0 is the unrotated root, so segment 0 turns from 0 to 90 degrees and is at 45 halfway.
    engine.findPath("/Path/Node1")->transform().setRotation(Transform::fromEuler({0, 90, 0}));
    frames(1);
    EXPECT_NEAR(Transform::toEuler(p.Orientation(0, 0.5f)).y, 45.0f, 1e-3f);
    EXPECT_NEAR(Transform::toEuler(p.Orientation(0, 2.0f)).y, 90.0f, 1e-3f) << "clamped";
}

// Nodes 0..4 on a line along x, 10 apart; a mover covering 0.3 of a segment per one-second frame.
class MoveTest : public PathTest {
protected:
    MoveTest() {
        rail = &path({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
        // Off the path, so that a mover left where it stood (-5) can be told from one put at node
        // 0 (0).
        mover.transform().setPosition({-5, 0, 0});
        move = &mover.addComponent<Move>();
        move->rail = *rail;
        move->speed = 3.0f;
    }
    float x() const { return mover.transform().position().x; }

    Move_Path* rail;
    GameObject& mover = engine.createObject("Mover");
    Move* move;
};

TEST_F(MoveTest, ForwardOnceRestsJustShortOfTheLastNode) {
    frames(1, 1.0f);
    // Straight interpolation would give 3; with the first node doubled the curve starts more
    // slowly and gives about 2.27.
    EXPECT_NEAR(x(), rail->SmoothPosition(0, 0.3f).x, 1e-4f);
    // A frame that takes the ratio past 1 starts the next segment at 0 and drops the excess, so a
    // segment lasts four frames. Frame 15 reaches segment 3 at 0.9, about x = 39.4; frame 16 finds
    // the path finished and leaves the mover there.
    frames(15, 1.0f);  // segment 3 at 0.9
    float rest = x();
    EXPECT_NEAR(rest, rail->SmoothPosition(3, 0.9f).x, 1e-4f);
    EXPECT_LT(rest, 40.0f);
    frames(10, 1.0f);
    EXPECT_EQ(x(), rest);
}

TEST_F(MoveTest, LoopingJumpsBackToTheStart) {
    move->islooping = true;
    frames(15, 1.0f);  // segment 3 at 0.9
    frames(1, 1.0f);   // past the end: segment 0 at its start
    EXPECT_NEAR(x(), 0.0f, 1e-4f);
    frames(1, 1.0f);
    EXPECT_NEAR(x(), rail->SmoothPosition(0, 0.3f).x, 1e-4f);
}

TEST_F(MoveTest, PingPongTurnsBackAtTheLastNodeWithoutAJump) {
    move->islooping = true;
    move->pingpong = true;
    frames(16, 1.0f);  // past the end: the last segment at its end
    EXPECT_NEAR(x(), 40.0f, 1e-4f);
    EXPECT_TRUE(move->isreversed);
    // The turn left the ratio at 1, so the first frame back gives 1 - 0.3 = 0.7 on the same
    // segment.
    frames(1, 1.0f);
    EXPECT_NEAR(x(), rail->SmoothPosition(3, 0.7f).x, 1e-4f);
}

TEST_F(MoveTest, ReversedAtTheStartPassesTheStartInItsFirstFrame) {
    struct Case {
        const char* what;
        bool islooping, pingpong;
        float x;  // after the first frame
        bool reversedAfter;
    };
    // Going backwards from ratio 0, the first frame is already past the start, so the two flags
    // alone decide the outcome. The direction flips only in the ping-pong row.
    const Case cases[] = {
        {"once: completes where it stands", false, false, -5.0f, true},
        {"ping-pong: turns forward at node 0", true, true, 0.0f, false},
        {"loop: jumps to the end of the last segment", true, false, 40.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = engine.createObject("Reversed");
        o.transform().setPosition({-5, 0, 0});
        Move& m = o.addComponent<Move>();
        m.rail = *rail;
        m.isreversed = true;
        m.islooping = c.islooping;
        m.pingpong = c.pingpong;
        frames(1, 1.0f);
        EXPECT_NEAR(o.transform().position().x, c.x, 1e-4f);
        EXPECT_EQ(m.isreversed, c.reversedAfter);
        frames(3, 1.0f);
        if (!c.islooping) {
            EXPECT_EQ(o.transform().position().x, -5.0f);
        }
        o.setActive(false);
    }
}

TEST_F(MoveTest, TimeScaleZeroHoldsTheMoverButNotThePedestrian) {
    GameObject& walker = engine.createObject("Walker");
    walker.transform().setRotation(Transform::fromEuler({0, 90, 0}));  // facing +x
    walker.addComponent<Pedestrian_movement>();
    frames(2, 1.0f);
    float at = x();
    engine.clock().setTimeScale(0.0f);
    frames(10, 1.0f);
    EXPECT_EQ(x(), at);
    glm::vec3 w = walker.transform().position();
    // The two frames at normal time and the ten at scale 0 count alike: 12 * 0.015 = 0.18.
    EXPECT_NEAR(w.x, 12 * 0.015f, 1e-5f) << "0.015 a frame, whatever the time";
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
}

// A walker whose way runs into the bus's body waits short of it and walks on once the bus has gone;
// anything else in its way (a shelter, another figure) it walks past as before.
TEST_F(MoveTest, AWalkerWaitsForTheBusInItsWayAndWalksOnWhenItHasGone) {
    engine.addSystem(std::make_unique<PhysicsWorld>(engine));
    // Both bodies have the same shape and both are the session's car, so the tag alone decides
    // whether the walker waits.
    for (const char* tag : {"PlayerBody", "Untagged"}) {
        SCOPED_TRACE(tag);
        GameObject& bus = engine.createObject("Bus");
        bus.setTag(tag);
        bus.transform().setPosition({15, 1.5f, 0});
        bus.addComponent<BoxCollider>().size = {1, 3, 3};
        GameSession::current().car = bus;
        GameObject& walker = engine.createObject("Walker");
        walker.transform().setPosition({10, 0, 0});
        Move& m = walker.addComponent<Move>();
        m.rail = *rail;
        m.speed = 0.6f;  // 0.06 of a 10 m segment a second
        // A frame covers 0.03 of a segment, so the first segment takes 34 frames and the other 26
        // would reach about x = 17.8. The bus's near face, at 15 - 0.5 = 14.5, comes well before
        // that.
        frames(60, 0.5f);
        const bool waits = std::string(tag) == "PlayerBody";
        if (waits) {
            EXPECT_LT(walker.transform().position().x, 14.5f) << "stopped short of the bus";
            EXPECT_GT(walker.transform().position().x, 13.5f) << "walked up to it";
        } else {
            EXPECT_GT(walker.transform().position().x, 16.0f) << "walked past";
        }
        bus.setActive(false);
        frames(20, 0.5f);
        EXPECT_GT(walker.transform().position().x, 16.0f);
        walker.setActive(false);
    }
}

}  // namespace
}  // namespace kerb::game
