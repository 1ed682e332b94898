/*
 * Pins down the motion of three small scene effects: an arrow that sinks and jumps back up, a coin
 * that turns toward a moving target angle, and a sign that changes to random colours. The arrow
 * advances by physics steps, so its tests run one fixed step per frame and count them. The coin
 * and the sign depend on scaled frame time, which the tests change or stop through the clock.
 * Colours are predicted by a second generator with the same seed.
 */
#include <gtest/gtest.h>

#include "game/vehicle/arrow_updown.h"
#include "game/vehicle/color_change.h"
#include "game/vehicle/rotate_coin.h"
#include "platform/core/frame_clock.h"
#include "platform/core/random.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace kerb::game {
namespace {

using test::EngineTest;

class ArrowTest : public EngineTest {
protected:
    GameObject& arrow(float height) {
        GameObject& o = engine.createObject("Arrow");
        o.transform().setPosition({3.0f, height, -2.0f});
        o.addComponent<Arrow_Updown>();
        return o;
    }
    // One physics step per frame.
    float stepHeight() {
        frames(1, FrameClock::kFixedStep);
        return arrow_->transform().position().y;
    }
    GameObject* arrow_ = nullptr;
};

TEST_F(ArrowTest, WalksDownOnceFromAboveThenCyclesThroughTheBand) {
    arrow_ = &arrow(5.0f);
    float h = 0.0f;
    // From 5.0 down to 1.2 at 0.01 a step takes 380 steps. Rounding builds up along the way, so
    // the arrow ends at 1.19998, just under the limit, and not at 1.2.
    for (int i = 0; i < 380; ++i) h = stepHeight();
    EXPECT_NEAR(h, 1.19998f, 1e-5f);
    EXPECT_EQ(stepHeight(), h) << "the reset step leaves the arrow where it is";
    std::vector<float> cycle;
    // A cycle is the jump to 2.19 followed by 100 steps of 0.01 down to 1.19, which makes 101
    // heights. The next step is the reset, which repeats the last height.
    for (int i = 0; i < 101; ++i) cycle.push_back(stepHeight());
    EXPECT_NEAR(cycle.front(), 2.19f, 1e-5f);
    EXPECT_NEAR(cycle.back(), 1.19f, 1e-5f);
    EXPECT_EQ(stepHeight(), cycle.back());
    // Exact equality holds because the jump goes to a fixed height and doesn't add to the current
    // one, so rounding errors are not carried from cycle to cycle.
    EXPECT_EQ(stepHeight(), cycle.front()) << "the next cycle starts the same";
    EXPECT_EQ(arrow_->transform().position().x, 3.0f);
    EXPECT_EQ(arrow_->transform().position().z, -2.0f);
}

TEST_F(ArrowTest, PlacedLowItJumpsIntoTheBandOnItsSecondStep) {
    arrow_ = &arrow(1.0f);
    // Already below the limit, so the first step is spent on the reset and the second makes the
    // jump.
    EXPECT_EQ(stepHeight(), 1.0f);
    EXPECT_NEAR(stepHeight(), 2.19f, 1e-5f);
    // 1.2 in single precision is a little above 1.2, so an arrow placed there steps down once first.
    arrow_ = &arrow(1.2f);
    EXPECT_NEAR(stepHeight(), 1.19f, 1e-6f);
    // The repeated height is the reset step, between the single step down and the jump.
    EXPECT_NEAR(stepHeight(), 1.19f, 1e-6f);
    EXPECT_NEAR(stepHeight(), 2.19f, 1e-5f);
}

TEST(RotateCoin, EasesTowardATargetTurningTwoDegreesAFrame) {
    struct Case {
        const char* what;
        float smooth;
        float timeScale;
        float yawAfterTen;  // frames of 0.5 s: factor 2 x smooth x 0.5
    };
    const Case cases[] = {
        {"keeps up when the factor is 1", 1.0f, 1.0f, 20.0f},
        {"smooth 0 never moves", 0.0f, 1.0f, 0.0f},
        {"time scale 0 never moves", 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so time scale and error count don't carry over.
        Engine engine;
        GameObject& coin = engine.createObject("Coin");
        coin.addComponent<Rotate_coin>().smooth = c.smooth;
        engine.clock().setTimeScale(c.timeScale);
        for (int i = 0; i < 10; ++i) engine.frame(0.5f);
        EXPECT_NEAR(coin.transform().yaw(), c.yawAfterTen, 1e-3f);
        // Once time runs with the factor at 1, it lands on the target, which kept turning.
        engine.clock().setTimeScale(1.0f);
        coin.getComponent<Rotate_coin>()->smooth = 1.0f;
        engine.frame(0.5f);
        // The target turns 2 degrees a frame even while the coin stands still. After 11 frames it
        // is at 22 degrees, and all three cases land there, including those that had not moved.
        EXPECT_NEAR(coin.transform().yaw(), 22.0f, 1e-3f);
        EXPECT_EQ(engine.errorCount(), 0);
    }
}

TEST_F(EngineTest, ColorChangeEveryTwoScaledSecondsFromTheScenesTimer) {
    engine.random().setSeed(7);
    Random expected(7);
    GameObject& o = engine.createObject("Sign");
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    o.addComponent<ColorChange>().timer = 1.5f;
    auto next = [&] {
        // Separate declarators are evaluated left to right, which fixes the order of the draws. As
        // arguments of Color their order would be unspecified. Each call uses up three values, so
        // next() must be called once per colour change to stay in step.
        float red = expected.value(), green = expected.value(), blue = expected.value();
        return Color(red, green, blue, 1.0f);
    };
    // The timer starts at 1.5, so four frames of 0.1 s bring it to 1.9 and the fifth reaches 2.0.
    frames(4, 0.1f);
    EXPECT_EQ(r.color, Color(1.0f)) << "1.9 s";
    frames(1, 0.1f);
    EXPECT_EQ(r.color, next()) << "2.0 s";
    frames(19, 0.1f);
    Color first = r.color;
    frames(1, 0.1f);
    EXPECT_NE(r.color, first);
    EXPECT_EQ(r.color, next()) << "2 s later";
    engine.clock().setTimeScale(0.0f);
    Color held = r.color;
    frames(100, 0.1f);
    EXPECT_EQ(r.color, held);
}

}  // namespace
}  // namespace kerb::game
