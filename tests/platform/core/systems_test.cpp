#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine_system.h"
#include "platform/core/frame_clock.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

class Sound : public EngineSystem {};
class Radio : public Sound {};
class Weather : public EngineSystem {};

using Systems = EngineTest;

// The answers are kept between questions: a system added later must still be found, and a question
// answered "none" before must be answered again.
TEST_F(Systems, EachTypeFindsTheFirstSystemThatIsOneAsSystemsAreAdded) {
    EXPECT_EQ(engine.system<Sound>(), nullptr);
    EXPECT_EQ(engine.system<Radio>(), nullptr);
    Radio& radio = engine.addSystem(std::make_unique<Radio>());
    EXPECT_EQ(engine.system<Sound>(), &radio) << "a system is found by a base of its type";
    EXPECT_EQ(engine.system<Radio>(), &radio);
    EXPECT_EQ(engine.system<Weather>(), nullptr);
    engine.addSystem(std::make_unique<Sound>());
    Weather& weather = engine.addSystem(std::make_unique<Weather>());
    EXPECT_EQ(engine.system<Sound>(), &radio) << "the first one added stays the answer";
    EXPECT_EQ(engine.system<Weather>(), &weather);
    EXPECT_EQ(static_cast<const Engine&>(engine).system<Radio>(), &radio);
}

// Each system that has a hook of its own is called there, in the order the systems were added; one added
// as the type of a base that has fewer hooks gets all of its own still.
TEST_F(Systems, EachFrameHookReachesTheSystemsThatHaveItInTheOrderTheyWereAdded) {
    std::vector<std::string> calls;
    struct Noted : EngineSystem {
        Noted(std::vector<std::string>& c, std::string n) : calls(c), name(std::move(n)) {}
        void note(const char* hook) { calls.push_back(name + " " + hook); }
        std::vector<std::string>& calls;
        std::string name;
    };
    struct Drawn : Noted {
        using Noted::Noted;
        void render() override { note("render"); }
    };
    struct Stepped : Noted {
        using Noted::Noted;
        void beginFrame() override { note("begin"); }
        void physicsStep(float) override { note("step"); }
        void endFrame() override { note("end"); }
    };
    struct SteppedAndDrawn : Stepped {
        using Stepped::Stepped;
        void render() override { note("render"); }
        void beforeDestruction() override { note("before destruction"); }
    };
    engine.addSystem(std::make_unique<Drawn>(calls, "drawn"));
    engine.addSystem(std::unique_ptr<Stepped>(std::make_unique<SteppedAndDrawn>(calls, "both")));
    engine.addSystem(std::make_unique<Stepped>(calls, "stepped"));
    engine.frame(FrameClock::kFixedStep);
    EXPECT_EQ(calls, (std::vector<std::string>{"both begin", "stepped begin", "both step", "stepped step", "drawn render",
                                               "both render", "both before destruction", "both end", "stepped end"}));
}

}  // namespace
}  // namespace kerb::test
