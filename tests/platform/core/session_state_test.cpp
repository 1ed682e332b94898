/*
 * Checks that values kept in a session end with it: after one engine is gone, or after reset(),
 * Counter has its default again and Solo has no instance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

namespace kerb {
namespace {

// The default 7 differs from the 1 and 2 the test writes, so a value carried over cannot pass for
// it.
struct Counter {
    int value = 7;
};

class Solo : public Behaviour<Solo>, public ClassInstance<Solo> {
public:
    static constexpr const char* kType = "Solo";
    void awake() override { storeInstance(*this); }
};

// What one run leaves class-wide never reaches the next: neither a new engine nor a reset session sees it.
TEST(SessionState, ANewEngineAndAResetBothStartFromTheDefaults) {
    {
        // The block ends this engine before the next is made; it leaves a changed Counter and a
        // stored Solo that the second engine must not see.
        Engine engine;
        engine.session().get<Counter>().value = 1;
        engine.createObject("Solo").addComponent<Solo>();
        ASSERT_TRUE(Solo::Instance());
        EXPECT_EQ(&currentSession(), &engine.session());
    }
    Engine engine;
    EXPECT_EQ(engine.session().get<Counter>().value, 7);
    EXPECT_FALSE(Solo::Instance()) << "the instance of the last engine";

    GameObject& o = engine.createObject("Solo");
    o.addComponent<Solo>();
    engine.session().get<Counter>().value = 2;
    ASSERT_EQ(Solo::Instance().get(), o.getComponent<Solo>());
    engine.session().reset();
    EXPECT_EQ(engine.session().get<Counter>().value, 7);
    EXPECT_FALSE(Solo::Instance());
    EXPECT_TRUE(o.getComponent<Solo>()) << "a reset forgets the instance, it does not destroy it";
}

}  // namespace
}  // namespace kerb
