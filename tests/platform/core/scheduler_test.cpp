/*
 * Checks delayed calls, repeating calls, routines, fixed physics steps and the random source,
 * mostly by running a known number of frames and counting what ran. Small components count their
 * own calls or note the clock at each, and the time scale varies to show which waits follow game
 * time and which count frames.
 */
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

class Timed : public Behaviour<Timed> {
public:
    static constexpr const char* kType = "Timed";
    std::vector<double> delayed, repeated;
    int routineSteps = 0;
    int frameSteps = 0;
    void fire() { delayed.push_back(engine().clock().time()); }
    void tick() { repeated.push_back(engine().clock().time()); }
    // Three steps mean that both waits have ended; one means that the routine is still in its
    // first wait.
    Routine secondsRoutine() {
        ++routineSteps;
        co_await waitSeconds(0.5f);
        ++routineSteps;
        co_await waitSeconds(0.5f);
        ++routineSteps;
    }
    Routine frameRoutine() {
        for (;;) {
            ++frameSteps;
            co_await nextFrame();
        }
    }
};

class Scheduling : public EngineTest {
protected:
    Timed& timed = engine.createObject("t").addComponent<Timed>();
};

TEST_F(Scheduling, DelayedRepeatingAndRoutinesCountScaledSeconds) {
    // Scale 1: 121 frames make 2.02 s, so the delayed call came at 1 s and the ticks at 0, 1 and 2
    // s. Scale 0.5: 230 frames make 1.92 s, so ticks come at 0 and 1 s only. At scale 0 time
    // stands still: the tick due at 0 still comes, and the routine stays in its first wait.
    struct Case {
        float scale;
        int frames;  // of 1/60 s
        size_t delayed, repeated;
        int routineSteps;
    };
    // Delayed call after 1 s; repeating first at 0 then every 1 s; routine waits 0.5 s twice.
    for (Case c : {Case{1.0f, 121, 1, 3, 3}, Case{0.5f, 230, 1, 2, 3}, Case{0.0f, 600, 0, 1, 1},
                   Case{0.00001f, 600, 0, 1, 1}}) {
        SCOPED_TRACE(c.scale);
        Timed& t = engine.createObject("t").addComponent<Timed>();
        engine.clock().setTimeScale(c.scale);
        t.invoke(&Timed::fire, 1.0f);
        t.invokeRepeating(&Timed::tick, 0.0f, 1.0f);
        t.startRoutine(t.secondsRoutine());
        frames(c.frames);
        EXPECT_EQ(t.delayed.size(), c.delayed);
        EXPECT_EQ(t.repeated.size(), c.repeated);
        EXPECT_EQ(t.routineSteps, c.routineSteps);
        engine.destroy(t.gameObject());
        frames(1);
    }
}

TEST_F(Scheduling, WaitingOneFrameAdvancesEvenAtTimeScaleZero) {
    engine.clock().setTimeScale(0.0f);
    timed.startRoutine(timed.frameRoutine());
    EXPECT_EQ(timed.frameSteps, 1) << "a routine runs at once up to its first wait";
    frames(5);
    EXPECT_EQ(timed.frameSteps, 6);
}

// Starts the routine from inside update(), and only once, because the pointer is cleared
// afterwards.
struct Starter : Behaviour<Starter> {
    static constexpr const char* kType = "Starter";
    Timed* timed = nullptr;
    void update() override {
        if (timed) timed->startRoutine(timed->frameRoutine());
        timed = nullptr;
    }
};

TEST_F(Scheduling, AFrameWaitStartedDuringAFrameEndsInTheNextFrame) {
    engine.createObject("s").addComponent<Starter>().timed = &timed;
    frames(1);
    EXPECT_EQ(timed.frameSteps, 1) << "started in this frame's per-frame pass; the wait ends next frame";
    frames(1);
    EXPECT_EQ(timed.frameSteps, 2);
}

TEST_F(Scheduling, CallsSurviveDisablingButEndWithDeactivationOrDestruction) {
    timed.invokeRepeating(&Timed::tick, 0.0f, 0.1f);
    timed.setEnabled(false);
    // 30 frames are 0.5 s, room for about five ticks 0.1 s apart.
    frames(30);
    EXPECT_GT(timed.repeated.size(), 3u) << "a disabled component keeps its calls";
    timed.gameObject().setActive(false);
    size_t before = timed.repeated.size();
    timed.gameObject().setActive(true);
    frames(30);
    EXPECT_EQ(timed.repeated.size(), before) << "deactivation ended the repeating call";

    timed.invoke(&Timed::fire, 0.1f);
    timed.startRoutine(timed.frameRoutine());
    engine.destroy(timed.gameObject());
    frames(30);
    // timed no longer exists by now, so the scheduler itself is asked; both the delayed call and
    // the routine must be gone.
    EXPECT_EQ(engine.scheduler().pendingCount(), 0u);
}

struct Chain : Behaviour<Chain> {
    static constexpr const char* kType = "Chain";
    std::vector<long> frames;
    void step() {
        frames.push_back(engine().clock().frameCount());
        if (frames.size() < 3) invoke(&Chain::step, 0.0f);
    }
};

TEST_F(Scheduling, CallsScheduledWhileRunningWaitForTheNextFrame) {
    Chain& c = engine.createObject("c").addComponent<Chain>();
    // Each step() asks for the next one with no delay; run in the same pass, all three would note
    // frame 1 instead of 1, 2 and 3.
    c.invoke(&Chain::step, 0.0f);
    frames(5);
    EXPECT_EQ(c.frames, (std::vector<long>{1, 2, 3}));
}

struct Stepper : Behaviour<Stepper> {
    static constexpr const char* kType = "Stepper";
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

TEST_F(Scheduling, PhysicsStepsPerFrameFollowStepAndScale) {
    // Game time of 1 s gives 50 steps, whether from 60 x 1/60, 30 x 1/30 or 100 x 0.02 at half
    // speed. 600 frames at scale 0.0001 make 0.001 s, too little for one step. One frame of 1 s
    // gives about 8, not 50, so a single long frame is limited.
    struct Case {
        float step, scale;
        int frames, steps;
    };
    for (Case c : {Case{1 / 60.f, 1, 60, 50}, Case{1 / 30.f, 1, 30, 50}, Case{0.02f, 0.5f, 100, 50},
                   Case{1 / 60.f, 0, 600, 0}, Case{1 / 60.f, 0.0001f, 600, 0}, Case{1.0f, 1, 1, 8}}) {
        SCOPED_TRACE(testing::Message() << c.step << " x " << c.scale);
        Stepper& s = engine.createObject("s").addComponent<Stepper>();
        engine.clock().setTimeScale(c.scale);
        engine.frame(0.0f);  // the first run happens before any step
        frames(c.frames, c.step);
        EXPECT_NEAR(s.steps, c.steps, 1);
        engine.destroy(s.gameObject());
        frames(1, 0);
    }
}

TEST_F(Scheduling, RandomIsSeededAndInRange) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        int v = a.range(0, 6);
        EXPECT_EQ(v, b.range(0, 6));
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 6);
        float f = a.value();
        // b must draw a value too, or the two sequences would part and the next range() could
        // differ.
        b.value();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace kerb::test
