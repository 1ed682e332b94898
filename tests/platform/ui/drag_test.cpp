#include <gtest/gtest.h>

#include "platform/ui/scroll_view.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

namespace kerb::test {
namespace {

class Dragging : public EngineTest {
protected:
    Dragging() { canvas.addComponent<Canvas>(); }

    // A control 400 wide and 20 high from x 100 to 500, its middle at y 100.
    GameObject& strip(const char* name) { return uiObject(engine, name, &canvas, {0, 0}, {0.5f, 0.5f}, {300, 100}, {400, 20}); }

    GameObject& canvas = engine.createObject("Canvas");
    UiSystem& ui = engine.addSystem(std::make_unique<UiSystem>(engine));
};

TEST_F(Dragging, ASliderFollowsThePointerFromThePressUntilItIsLetGoAndAGaugeDoesNot) {
    Slider& volume = strip("Volume").addComponent<Slider>();
    volume.maxValue = 100.0f;
    volume.wholeNumbers = true;
    volume.interactable = true;
    // Press, moves, release; the value after each step.
    ui.pointerDown(0, {200, 100});
    EXPECT_EQ(volume.value(), 25.0f);
    for (auto [x, value] : {std::pair{300.0f, 50.0f}, {700.0f, 100.0f}, {20.0f, 0.0f}, {401.0f, 75.0f}}) {
        ui.pointerMove(0, {x, 300});  // off the slider sideways still drags it
        EXPECT_EQ(volume.value(), value) << x;
    }
    ui.pointerUp(0, {401, 100});
    ui.pointerMove(0, {100, 100});
    EXPECT_EQ(volume.value(), 75.0f) << "a released pointer drags nothing";

    volume.interactable = false;  // as the fuel gauge is
    ui.pointerDown(1, {500, 100});
    ui.pointerMove(1, {480, 100});
    EXPECT_EQ(volume.value(), 75.0f);
}

TEST_F(Dragging, AScrollbarPutsTheMiddleOfItsHandleUnderThePointer) {
    Scrollbar& bar = strip("Bar").addComponent<Scrollbar>();
    bar.setSize(0.25f);  // a handle 100 wide: its middle travels from x 150 to 450
    for (auto [x, value] : {std::pair{150.0f, 0.0f}, {300.0f, 0.5f}, {450.0f, 1.0f}, {120.0f, 0.0f}, {375.0f, 0.75f}}) {
        ui.pointerDown(0, {x, 100});
        EXPECT_FLOAT_EQ(bar.value(), value) << x;
        ui.pointerUp(0, {x, 100});
    }
}

// A list 2000 wide seen through a window 1000 wide, with a level's button on it.
TEST_F(Dragging, APressThatMovesAlongAListScrollsItInsteadOfClickingWhatItBeganOn) {
    GameObject& window = uiObject(engine, "List", &canvas, {0, 0}, {0, 0}, {0, 0}, {1000, 200});
    GameObject& row = uiObject(engine, "Row", &window, {0, 0.5f}, {0, 0.5f}, {0, 0}, {2000, 200});
    GameObject& level = uiObject(engine, "Level", &row, {0, 0.5f}, {0.5f, 0.5f}, {300, 0}, {150, 150});
    GameObject& menu = engine.createObject("Menu");
    ClickTarget& target = menu.addComponent<ClickTarget>();
    level.addComponent<Button>().onClick = {call(menu, "ClickTarget", "Ping")};
    Scrollbar& bar = uiObject(engine, "Bar", &canvas, {0, 0}, {0, 0}, {0, 300}, {400, 16}).addComponent<Scrollbar>();
    ScrollView& view = window.addComponent<ScrollView>();
    view.content = row;
    view.scrollbar = bar;
    engine.frame(1.0f / 60.0f);
    ASSERT_FLOAT_EQ(view.travelPixels(), 1000.0f);

    // Moved less than the drag threshold: still a click, the list stays.
    ui.pointerDown(0, {300, 100});
    ui.pointerMove(0, {300.0f - UiSystem::kDragStart + 1.0f, 100});
    ui.pointerUp(0, {300.0f - UiSystem::kDragStart + 1.0f, 100});
    EXPECT_EQ(target.pings, 1);
    EXPECT_FLOAT_EQ(bar.value(), 0.0f);

    // Dragged 250 pixels to the left: a quarter of the way along, and no click.
    ui.pointerDown(0, {300, 100});
    ui.pointerMove(0, {50, 100});
    EXPECT_FLOAT_EQ(bar.value(), 0.25f);
    ui.pointerMove(0, {-2000, 100});
    EXPECT_FLOAT_EQ(bar.value(), 1.0f) << "the end of the list is as far as it goes";
    ui.pointerUp(0, {-2000, 100});
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(target.pings, 1);
    EXPECT_FLOAT_EQ(row.getComponent<UiRect>()->anchoredPosition().x, -1000.0f);
}

}  // namespace
}  // namespace kerb::test
