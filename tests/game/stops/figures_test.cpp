/*
 * Checks the small scripted figures around a stop and the sequence that opens the stops. BusStop
 * is driven by a flag: setting pointEnable asks for the next stop, and the following frame
 * consumes it whether or not one is left. The walking, idle and alighting figures drive an
 * Animator that tests put into a private field with setField, so figureAnimator first declares the
 * parameters they use. Contract tests compare complete lists of messages, while motion tests
 * choose frame lengths so that positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "game/stops/bus_stop.h"
#include "game/stops/character_walk.h"
#include "game/stops/drop_character.h"
#include "game/stops/idle_character.h"
#include "game/level/component_access.h"
#include "platform/render/animator.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

using test::EngineTest;
using FigureTest = test::EngineTest;

// Covers the three kinds of figure at once: Grounded and MoveSpeed for the walkers, speed for the
// idle one.
Animator& figureAnimator(GameObject& o) {
    Animator& a = o.addComponent<Animator>();
    a.boolParameters = {"Grounded"};
    a.floatParameters = {"MoveSpeed", "speed"};
    return a;
}

// ---------------------------------------------------------------- BusStop

class BusStopTest : public EngineTest {
protected:
    explicit BusStopTest(int count = 3) {
        for (int i = 0; i < count; ++i) {
            GameObject& p = engine.createObject("Stop" + std::to_string(i));
            // The contract wants just the first stop open at the start, and the expected active
            // lists below begin from there.
            p.setActive(i == 0);
            stops.push_back(p);
        }
        character.setActive(false);
        BusStop& b = holder.addComponent<BusStop>();
        b.points = stops;
        b.character = character;
        // Lets the component run once with no request pending, so tests begin from a settled
        // state.
        frames(1);
    }
    BusStop& stop() { return *BusStop::Instance(); }
    std::vector<bool> active() const {
        std::vector<bool> out;
        for (const auto& s : stops) out.push_back(s->activeSelf());
        return out;
    }
    std::vector<Handle<GameObject>> stops;
    GameObject& character = engine.createObject("Character");
    GameObject& holder = engine.createObject("BusStop");
};

TEST_F(BusStopTest, EachRequestOpensTheNextStopUntilTheLastAndIsAlwaysConsumed) {
    EXPECT_EQ(BusStop::Instance().get(), holder.getComponent<BusStop>());
    EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));

    stop().pointEnable = true;
    // The request is a flag and not a counter, so setting it twice advances current_point by one,
    // from 0 to 1.
    stop().pointEnable = true;  // two requests before the next frame are one
    frames(1);
    EXPECT_EQ(stop().current_point, 1);
    // Earlier stops stay open as the sequence moves on.
    EXPECT_EQ(active(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(character.activeSelf());
    EXPECT_FALSE(stop().pointEnable);

    frames(3);
    EXPECT_EQ(stop().current_point, 1) << "nothing happens without a request";

    // Hidden by hand, since the last advance left it shown and a second showing could not be
    // noticed otherwise.
    character.setActive(false);
    stop().pointEnable = true;
    frames(1);
    EXPECT_EQ(stop().current_point, 2);
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(character.activeSelf()) << "shown again at every advance";

    character.setActive(false);
    // Past the end the request is still cleared but nothing else happens: the index stays at 2 and
    // the character stays hidden.
    stop().pointEnable = true;
    frames(1);
    EXPECT_EQ(stop().current_point, 2) << "the last stop is open";
    EXPECT_FALSE(stop().pointEnable);
    EXPECT_FALSE(character.activeSelf());
}

class SingleStopTest : public BusStopTest {
protected:
    // With one point, the first stop is also the last, so a request has nothing to open.
    SingleStopTest() : BusStopTest(1) {}
};

TEST_F(BusStopTest, ContractWantsTheFirstStopOpenAndTheOthersClosed) {
    EXPECT_TRUE(test::contractViolations(stop()).empty());
    // Breaks both halves of the rule at once; the messages come in index order, not in the order
    // of these two changes.
    stops[2]->setActive(true);
    stops[0]->setActive(false);
    EXPECT_EQ(test::contractViolations(stop()),
              (std::vector<std::string>{"BusStop points[0] /Stop0 must be active: the first stop is open from the start",
                                        "BusStop points[2] /Stop2 must be inactive: stops open one at a time"}));
}

TEST_F(SingleStopTest, AOneStopLevelNeverActivatesAnything) {
    stop().pointEnable = true;
    frames(1);
    EXPECT_EQ(stop().current_point, 0);
    EXPECT_FALSE(stop().pointEnable);
    EXPECT_FALSE(character.activeSelf());
}

// ---------------------------------------------------------------- walkers and figures

TEST_F(FigureTest, CharacterWalkPacesAlongXBetween65And80EveryPhysicsStep) {
    struct Case {
        float startX;
        int steps;
        float expectedX;
    };
    // A step moves the walker 0.01, so 50 steps lead from 10 to 10.5. The limit is tested before
    // moving: 79.995 still goes on to 80.005, while a walker at 80 or beyond spends one step
    // turning back and stands at 65.01 after the second.
    const Case cases[] = {
        {10.0f, 1, 10.01f},
        {10.0f, 50, 10.5f},
        {79.995f, 1, 80.005f},  // the step that crosses 80 still moves
        {80.0f, 1, 80.0f},      // at 80 the walker turns back to 65 but stays put this step
        {80.0f, 2, 65.01f},     // and walks on from 65 in the next
        {120.0f, 2, 65.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startX);
        GameObject& walker = engine.createObject("Walker");
        walker.transform().setPosition({c.startX, 2.0f, -7.0f});
        Animator& a = figureAnimator(walker);
        test::setField(walker.addComponent<Character_walk>(), "walk_Animation", Handle<Animator>(a));
        // Frames as long as the physics step make the number of frames equal the number of steps.
        frames(c.steps, FrameClock::kFixedStep);  // one physics step a frame
        glm::vec3 p = walker.transform().position();
        EXPECT_NEAR(p.x, c.expectedX, 1e-3);
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, -7.0f);
        EXPECT_TRUE(a.getBool("Grounded"));
        engine.destroy(walker);
        frames(1, 0.0f);
    }
}

TEST_F(FigureTest, CharacterWalkFromTenReachesEightyBeforeItsFirstJumpBack) {
    GameObject& walker = engine.createObject("Walker");
    walker.transform().setPosition({10.0f, 0.0f, 0.0f});
    test::setField(walker.addComponent<Character_walk>(), "walk_Animation", Handle<Animator>(figureAnimator(walker)));
    float highest = 0.0f;
    bool jumped = false;
    // From 10 to 80 takes about 7000 steps of 0.01, so 8000 leaves room for the jump and still
    // ends the loop if it never comes.
    for (int i = 0; i < 8000 && !jumped; ++i) {
        frames(1, FrameClock::kFixedStep);
        float x = walker.transform().position().x;
        // The comparison is strict because the walker stays put for the step in which it turns
        // back; equal positions are not yet a jump.
        jumped = x < highest;
        if (!jumped) highest = x;
    }
    ASSERT_TRUE(jumped);
    EXPECT_GE(highest, 80.0f);
    // The last step starts below 80 and adds 0.01; the rest of the margin allows for rounding over
    // thousands of steps.
    EXPECT_LT(highest, 80.02f);
    EXPECT_NEAR(walker.transform().position().x, 65.01f, 1e-4);
}

TEST_F(FigureTest, WalkersStandStillWhileTheGameIsPaused) {
    GameObject& walker = engine.createObject("Walker");
    walker.transform().setPosition({10.0f, 0.0f, 0.0f});
    test::setField(walker.addComponent<Character_walk>(), "walk_Animation", Handle<Animator>(figureAnimator(walker)));
    engine.clock().setTimeScale(0.0f);
    frames(100);
    // Compared exactly, because with time stopped not even one step of 0.01 may be taken.
    EXPECT_EQ(walker.transform().position().x, 10.0f);
}

TEST_F(FigureTest, FigureContractsNameTheMissingAnimatorParameters) {
    GameObject& figure = engine.createObject("Figure");
    Animator& a = figure.addComponent<Animator>();
    // Declares just the parameter Idle_character needs, so the same animator fails one contract
    // and meets the other.
    a.floatParameters = {"speed"};
    DropCharacter& drop = figure.addComponent<DropCharacter>();
    EXPECT_EQ(test::contractViolations(drop), std::vector<std::string>{"DropCharacter m_animator is not set"});
    test::setField(drop, "m_animator", Handle<Animator>(a));
    EXPECT_EQ(test::contractViolations(drop),
              (std::vector<std::string>{"DropCharacter m_animator has no bool parameter \"Grounded\"",
                                        "DropCharacter m_animator has no float parameter \"MoveSpeed\""}));
    Idle_character& idle = figure.addComponent<Idle_character>();
    test::setField(idle, "Idle_Animation", Handle<Animator>(a));
    EXPECT_TRUE(test::contractViolations(idle).empty());
    engine.destroy(figure);
}

TEST_F(FigureTest, IdleCharacterHoldsItsSpeedAtZero) {
    GameObject& figure = engine.createObject("Idle");
    Animator& a = figureAnimator(figure);
    test::setField(figure.addComponent<Idle_character>(), "Idle_Animation", Handle<Animator>(a));
    // A speed other than zero shows that the component writes the value itself and does not merely
    // leave a default.
    a.setFloat("speed", 3.0f);
    frames(1);
    EXPECT_EQ(a.getFloat("speed"), 0.0f);
}

class DropCharacterTest : public EngineTest {
protected:
    DropCharacterTest() {
        figure.transform().setPosition({1.0f, 0.0f, 2.0f});
        figure.transform().setRotation(Transform::fromEuler({0.0f, 90.0f, 0.0f}));  // facing +X
        DropCharacter& d = figure.addComponent<DropCharacter>();
        test::setField(d, "m_animator", Handle<Animator>(animator));
        // Passed on to the animator as MoveSpeed; the ground speed is separate, 0.4 units a second
        // in the distance check below.
        d.speed = 0.7f;
    }
    GameObject& figure = engine.createObject("Alighting");
    // Has to be declared after figure, because members are initialized in order of declaration and
    // this one adds a component to it.
    Animator& animator = figureAnimator(figure);
};

TEST_F(DropCharacterTest, StandsOneSecondWalksSixSecondsForwardThenIsRemoved) {
    Handle<GameObject> handle(figure);
    // 59 frames are 0.983 seconds, just short of the wait; the two frames further down reach
    // 1.017.
    frames(59, 1.0f / 60.0f);
    EXPECT_EQ(figure.transform().position(), glm::vec3(1.0f, 0.0f, 2.0f)) << "waits a second";
    EXPECT_FALSE(animator.getBool("Grounded"));
    frames(2, 1.0f / 60.0f);
    EXPECT_TRUE(animator.getBool("Grounded"));
    EXPECT_FLOAT_EQ(animator.getFloat("MoveSpeed"), 0.7f);

    frames(300, 1.0f / 60.0f);  // 5 seconds of walking
    ASSERT_TRUE(handle);
    glm::vec3 p = figure.transform().position();
    // Facing +X, five seconds of walking lead from 1.0 to 3.0; the tolerance covers the frame or
    // so walked before the 300 began.
    EXPECT_NEAR(p.x, 1.0f + 0.4f * 5.0f, 0.02f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4);

    // This makes 423 frames or 7.05 seconds in total, just past one second of standing and six of
    // walking.
    frames(62, 1.0f / 60.0f);
    EXPECT_FALSE(handle) << "removed 6 seconds after the walk began";
}

TEST_F(DropCharacterTest, WaitsAndStandsStillWhileTheGameIsPaused) {
    Handle<GameObject> handle(figure);
    frames(90, 1.0f / 60.0f);  // walking
    glm::vec3 at = figure.transform().position();
    engine.clock().setTimeScale(0.0f);
    // Over 16 seconds' worth of frames, well beyond the six-second walk, so a removal that ignored
    // the pause would show.
    frames(1000, 1.0f / 60.0f);
    ASSERT_TRUE(handle) << "its removal waits too";
    EXPECT_EQ(figure.transform().position(), at);
}

}  // namespace
}  // namespace kerb::game
