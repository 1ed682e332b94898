/*
 * Checks how the arrow component drives a level list's scrollbar: one positioning from the stored
 * LockLevel when the list first runs while shown, then a fixed step per press, with an arrow
 * greyed out at its end of the range. The fixture's build makes the list, the bar and two arrows
 * that refer to each other, and press sends a click through the engine's guard. The tests that
 * press run a frame after build first, so the opening positioning is over before they set values
 * of their own.
 */
#include "game/menu/scrollbar_incrementer.h"

#include <gtest/gtest.h>

#include "game/menu/menu_test_support.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/scrollbar.h"

namespace kerb::test {
namespace {

using game::ScrollbarIncrementer;

// The level list's scrollbar with its two arrows, each carrying a ScrollbarIncrementer, under a list
// panel that is hidden until `showList`.
class ScrollbarIncrementerTest : public MenuEngineTest {
protected:
    void build(bool listShown = true) {
        Engine::Batch batch(engine);
        list = engine.createObject("LevelList");
        // Set before the children are created, so in a hidden build the arrows never start out
        // under a visible list.
        list->setActive(listShown);
        scrollbar = engine.createObject("Scrollbar", list.get()).addComponent<Scrollbar>();
        forward = arrow("Forward");
        backward = arrow("Backward");
        // The two arrows refer to each other, so the links can be made only once both exist.
        forward->TheOtherButton = backward->gameObject().getComponent<Button>();
        backward->TheOtherButton = forward->gameObject().getComponent<Button>();
    }

    Handle<ScrollbarIncrementer> arrow(const char* name) {
        GameObject& o = engine.createObject(name, list.get());
        o.addComponent<Button>();
        ScrollbarIncrementer& s = o.addComponent<ScrollbarIncrementer>();
        s.Target = scrollbar;
        return s;
    }

    static Button& button(const Handle<ScrollbarIncrementer>& s) { return *s->gameObject().getComponent<Button>(); }

    // A press as the interface delivers it: the arrow's on-click list, guarded like a callback.
    void press(const Handle<ScrollbarIncrementer>& s) {
        Button& b = button(s);
        // Assigning the list replaces the one from an earlier press, so a click makes a single
        // call however often the arrow was pressed before.
        b.onClick = {ControlCall{s->gameObject(), "ScrollbarIncrementer", s == forward ? "Increment" : "Decrement"}};
        engine.guard(b, "onClick", [&] { b.click(); });
    }

    Handle<GameObject> list;
    Handle<Scrollbar> scrollbar;
    Handle<ScrollbarIncrementer> forward, backward;
};

TEST_F(ScrollbarIncrementerTest, TheListIsPositionedOnceFromLockLevel) {
    struct Case {
        int lockLevel;
        float value;
    };
    // The tested levels below 9 give 0.111 times the level, so 5 gives 0.555, while 9 gives the
    // full 1.0 and not 0.999.
    const Case cases[] = {
        {1, 0.111f}, {2, 0.222f}, {5, 0.555f}, {8, 0.888f}, {9, 1.0f},
        {0, 0.3f}, {10, 0.3f}, {12, 0.3f}, {-4, 0.3f},  // left where the scene put it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LockLevel " << c.lockLevel);
        store->writeInt("LockLevel", c.lockLevel);
        build();
        // None of the positioned cases expects 0.3, so a list that was left alone can be told from
        // one that was moved.
        scrollbar->setValue(0.3f);
        frames(1);
        EXPECT_FLOAT_EQ(scrollbar->value(), c.value);
        scrollbar->setValue(0.5f);
        frames(2);
        EXPECT_FLOAT_EQ(scrollbar->value(), 0.5f);  // only once
        engine.destroy(*list);
        frames(1);
    }
}

TEST_F(ScrollbarIncrementerTest, TheListIsPositionedTheFirstTimeItIsShown) {
    store->writeInt("LockLevel", 3);
    build(false);
    frames(3);
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.0f);
    list->setActive(true);
    frames(1);
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.333f);
}

TEST_F(ScrollbarIncrementerTest, NinePressesReachTheEndWhereTheForwardArrowGreysOut) {
    build();
    frames(1);
    // With the 0.118 step that the backward press below takes off, eight presses from 0 make 0.944
    // and a ninth would make 1.062, so the ninth ends at 1.0.
    for (int i = 1; i <= 8; ++i) {
        press(forward);
        EXPECT_LT(scrollbar->value(), 1.0f) << i;
        EXPECT_TRUE(button(forward).interactable) << i;
    }
    // Turned off by hand, so that the check after the press proves the forward press switches the
    // other arrow back on.
    button(backward).interactable = false;
    press(forward);
    EXPECT_FLOAT_EQ(scrollbar->value(), 1.0f);
    EXPECT_FALSE(button(forward).interactable);
    EXPECT_TRUE(button(backward).interactable);

    press(backward);
    EXPECT_FLOAT_EQ(scrollbar->value(), 1.0f - 0.118f);
    EXPECT_TRUE(button(backward).interactable);
    EXPECT_TRUE(button(forward).interactable);
}

TEST_F(ScrollbarIncrementerTest, BackAtTheStartTheBackwardArrowGreysOut) {
    build();
    frames(1);
    // Less than one step from the start: 0.1 - 0.118 would be negative, so the expected 0 also
    // shows the lower limit.
    scrollbar->setValue(0.1f);
    press(backward);
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.0f);
    EXPECT_FALSE(button(backward).interactable);
    EXPECT_TRUE(button(forward).interactable);
}

TEST_F(ScrollbarIncrementerTest, WithoutItsReferencesAPressIsReportedAndChangesNothing) {
    build();
    frames(1);
    scrollbar->setValue(0.4f);
    // Each arrow loses a different reference, and either loss alone must stop the press before it
    // changes the value.
    forward->TheOtherButton.reset();
    backward->Target.reset();
    expectedErrors = 2;
    press(forward);
    press(backward);
    frames(1);  // the menu keeps running
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.4f);
    EXPECT_TRUE(button(forward).interactable);
    EXPECT_TRUE(Log::contains("engine error in Button on /LevelList/Forward during onClick: onClick entry 1 "
                              "(ScrollbarIncrementer.Increment): Setup ScrollbarIncrementer first!"));
    EXPECT_TRUE(Log::contains("engine error in Button on /LevelList/Backward during onClick: onClick entry 1 "
                              "(ScrollbarIncrementer.Decrement): Setup ScrollbarIncrementer first!"));
}

TEST_F(ScrollbarIncrementerTest, TheLastOneCreatedIsTheInstance) {
    build();
    EXPECT_TRUE(ScrollbarIncrementer::Instance() == backward);
}

}  // namespace
}  // namespace kerb::test
