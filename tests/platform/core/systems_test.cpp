#include <memory>

#include <gtest/gtest.h>

#include "platform/core/engine_system.h"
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

}  // namespace
}  // namespace kerb::test
