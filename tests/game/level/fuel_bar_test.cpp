/*
 * Checks a fuel bar that drains with scaled time and, once empty, stops the game by itself instead
 * of going through the level controller's failure sequence. SetUp() starts play and then wires the
 * bar to the fixture's panels; the tests vary the drain time, the slider's value and its minimum.
 */
#include <gtest/gtest.h>

#include "game/level/energy_bar.h"
#include "game/level/gameplay_scene.h"
#include "platform/ui/slider.h"

namespace kerb::game {
namespace {

class FuelBarTest : public test::GameplayTest {
protected:
    void SetUp() override {
        buildAndPlay();
        GameObject& o = engine.createObject("FuelBar");
        Slider& s = o.addComponent<Slider>();
        s.setValue(1.0f);
        chaseCanvas = engine.createObject("ChaseCanvas");
        Energy_Bar& e = o.addComponent<Energy_Bar>();
        e.energybar = s;
        e.levelfailed = failedPanel;
        e.gameplay = gamePlay;
        e.chase_canvas = chaseCanvas;
        bar = s;
    }
    // All four effects must hold together; the zero time scale sets this apart from the
    // controller's own failure, which shows the same panel.
    bool fuelFailed() const {
        return failedPanel->activeSelf() && !gamePlay->activeSelf() && !chaseCanvas->activeSelf() &&
               engine.clock().timeScale() == 0.0f;
    }

    Handle<Slider> bar;
    Handle<GameObject> chaseCanvas;
};

TEST_F(FuelBarTest, DrainsOneUnitPerDrainTimeAndStopsTheGameWhenEmpty) {
    struct Case {
        float drainSeconds;
        double after;
        float value;
    };
    // One unit lasts drainSeconds, so the value left is 1 - after / drainSeconds: 1 - 1/4 = 0.75,
    // and 1 - 0.25/0.5 = 0.5.
    for (Case c : {Case{4.0f, 1.0, 0.75f}, Case{4.0f, 2.0, 0.5f}, Case{0.5f, 0.25, 0.5f}}) {
        SCOPED_TRACE(c.drainSeconds);
        bar->setValue(1.0f);
        Energy_Bar::energybartimer() = c.drainSeconds;
        seconds(c.after);
        EXPECT_NEAR(bar->value(), c.value, 0.01f);
        EXPECT_FALSE(fuelFailed());
    }
    Energy_Bar::energybartimer() = 2.0f;
    // The last case left 0.5, which lasts one second at two seconds per unit.
    seconds(1.1);
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_TRUE(fuelFailed());
    EXPECT_FALSE(failSound->activeSelf()) << "not the level controller's failure sequence";
    EXPECT_EQ(bus().getComponent<Rigidbody>()->constraints, Rigidbody::None);
}

TEST_F(FuelBarTest, WithoutAPositiveDrainTimeTheBarStaysFull) {
    for (float drain : {0.0f, -3.0f}) {
        Energy_Bar::energybartimer() = drain;
        seconds(5.0);
        EXPECT_EQ(bar->value(), 1.0f) << drain;
        EXPECT_FALSE(fuelFailed());
    }
}

TEST_F(FuelBarTest, AnEmptyBarDoesNotFailALevelBeingCompleted) {
    g().isComplete = true;
    bar->setValue(0.0f);
    frames(1);  // the level controller turns isComplete into the completion sequence
    EXPECT_FALSE(fuelFailed());
    seconds(4.0);  // the reward clears isComplete
    EXPECT_FALSE(g().isComplete);
    EXPECT_FALSE(fuelFailed()) << "a completed level is never also failed";
}

TEST_F(FuelBarTest, ASliderWhoseMinimumIsNotZeroNeverFails) {
    bar->minValue = 0.2f;
    Energy_Bar::energybartimer() = 1.0f;
    // The 0.8 above the minimum is gone after 0.8 seconds; the slider then stops at 0.2 and does
    // not reach zero.
    seconds(3.0);
    EXPECT_FLOAT_EQ(bar->value(), 0.2f);
    EXPECT_FALSE(fuelFailed());
    EXPECT_FALSE(test::contractViolations(*bar->gameObject().getComponent<Energy_Bar>()).empty());
}

}  // namespace
}  // namespace kerb::game
