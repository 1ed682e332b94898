/*
 * Builds a small panel of buttons on a canvas, feeds keys, a pad button and the pointer through
 * the input system, and checks where the focus goes and what gets pressed. A step sets an input
 * and runs a frame, which lets the interface react. The tests then read the name of the focused
 * object, the list of candidates, or the picks that the click target has recorded. Those picks add
 * up over a test, so a later check also covers the earlier presses.
 */
#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

namespace kerb::test {
namespace {

// Keys and a pad through a panel of buttons, as the frame feeds them: the input first, then the interface.
class Focus : public EngineTest {
protected:
    // A and B form the upper row and C and D the lower one, since y grows upwards. The other three
    // buttons each miss one condition for taking the focus: focusable, active or interactable.
    Focus() {
        canvas.addComponent<Canvas>();
        for (auto [name, at] : {std::pair{"A", glm::vec2(200, 500)}, {"B", {400, 500}}, {"C", {200, 300}}, {"D", {400, 300}}})
            button(name, at);
        button("Held", {600, 300}).focusable = false;      // a pedal
        button("Hidden", {600, 500}).gameObject().setActive(false);
        button("Off", {800, 300}).interactable = false;
    }
    // Places an 120 x 80 button with its middle at the given point, on the canvas when no parent
    // is given. Its click passes the first letter of the name to Pick, so pressing "Yes" records
    // 'Y'; two buttons sharing a first letter could not be told apart in the picks.
    Button& button(const char* name, glm::vec2 at, GameObject* parent = nullptr) {
        GameObject& o = uiObject(engine, name, parent ? parent : &canvas, {0, 0}, {0.5f, 0.5f}, at, {120, 80});
        Button& b = o.addComponent<Button>();
        b.onClick = {call(menu, "ClickTarget", "Pick", int(name[0]))};
        return b;
    }
    void frame() { engine.frame(1.0f / 60.0f); }
    // One frame sees the key down and the next sees it up, so two calls in a row count as two
    // separate presses.
    void press(Key key) {
        input.keyDown(key);
        frame();
        input.keyUp(key);
        frame();
    }
    // An empty string stands for no focus at all.
    std::string focused() const {
        const GameObject* o = ui.focus().current();
        return o ? o->name() : "";
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (GameObject* o : ui.focus().candidates()) names.push_back(o->name());
        return names;
    }

    // Members are set up in the order they are declared, so menu must stand before target, which
    // is added to it. The constructor body runs after all of them.
    InputSystem& input = engine.addSystem(std::make_unique<InputSystem>(engine));
    UiSystem& ui = engine.addSystem(std::make_unique<UiSystem>(engine));
    GameObject& canvas = engine.createObject("Canvas");
    GameObject& menu = engine.createObject("Menu");
    ClickTarget& target = menu.addComponent<ClickTarget>();
};

TEST_F(Focus, ShownEnabledFocusableButtonsTakeItInReadingOrderAndStepsGoTheNearestWay) {
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_FALSE(ui.focus().shown()) << "no ring before a key or the pad is used";
    press(Key::Down);
    EXPECT_TRUE(ui.focus().shown());
    EXPECT_EQ(focused(), "A") << "the first key only shows where the focus is";
    struct Step {
        Key key;
        const char* to;
    };
    // Starting from A: right to B, and a second right stays there, as the buttons further right
    // cannot take the focus. Then down to D, left to C, down stays on C with nothing below it, up
    // to A and right to B.
    for (Step s : {Step{Key::Right, "B"}, {Key::Right, "B"}, {Key::Down, "D"}, {Key::Left, "C"}, {Key::Down, "C"},
                   {Key::Up, "A"}, {Key::Right, "B"}}) {
        press(s.key);
        EXPECT_EQ(focused(), s.to) << keyName(s.key);
    }
    press(Key::Enter);
    EXPECT_EQ(target.picks, std::vector<int>{'B'});
    input.padButton(PadButton::A, true);
    frame();
    input.padButton(PadButton::A, false);
    EXPECT_EQ(target.picks, (std::vector<int>{'B', 'B'}));

    // The mouse hides the ring; the next key brings it back where it was, without moving it.
    input.pointer(PointerEvent::Down, PointerEvent::kMouse, {10, 10});
    frame();
    EXPECT_FALSE(ui.focus().shown());
    // Had this key moved the focus, it would have gone from B to A.
    press(Key::Left);
    EXPECT_TRUE(ui.focus().shown());
    EXPECT_EQ(focused(), "B");
}

TEST_F(Focus, ADialogOnTopTakesTheFocusAndEscapePressesItsBackButton) {
    // The first press only shows the focus on A, the second steps down to C.
    press(Key::Down);
    press(Key::Down);
    EXPECT_EQ(focused(), "C");
    // A full-screen dialog that catches the pointer: what is under it cannot be reached.
    GameObject& dialog = uiObject(engine, "Dialog", &canvas, {0, 0}, {0, 0}, {0, 0}, {1280, 720});
    dialog.addComponent<Image>().setColor({0, 0, 0, 0.5f});
    button("Yes", {500, 200}, &dialog);
    button("No", {700, 200}, &dialog).back = true;
    EXPECT_EQ(order(), (std::vector<std::string>{"Yes", "No"}));
    // No frame has run since the dialog was added, so the focus has to be right as soon as it is
    // asked for.
    EXPECT_EQ(focused(), "Yes") << "the focused button went: the first takes it";
    press(Key::Escape);
    EXPECT_EQ(target.picks, std::vector<int>{'N'});
    dialog.setActive(false);
    // Not press(), because escapePressed() has to be read in the frame that sees the key go down,
    // before another frame runs.
    input.keyDown(Key::Escape);
    frame();
    EXPECT_TRUE(input.escapePressed()) << "with no back button shown, Escape is the game's";
    EXPECT_EQ(target.picks, std::vector<int>{'N'});
    // The key is let go first so that the next keyDown counts as a new press.
    input.keyUp(Key::Escape);
    dialog.setActive(true);
    input.keyDown(Key::Escape);
    frame();
    EXPECT_FALSE(input.escapePressed()) << "the back button used the press up";
}

TEST_F(Focus, LeftAndRightMoveAFocusedSliderAndUpAndDownLeaveIt) {
    GameObject& track = uiObject(engine, "Volume", &canvas, {0, 0}, {0.5f, 0.5f}, {300, 150}, {300, 30});
    Slider& volume = track.addComponent<Slider>();
    volume.maxValue = 100.0f;
    volume.wholeNumbers = true;
    volume.interactable = true;
    volume.setValue(50.0f);
    uiObject(engine, "Gauge", &canvas, {0, 0}, {0.5f, 0.5f}, {700, 150}, {300, 30}).addComponent<Slider>();  // only shown
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "C", "D", "Volume"}));
    press(Key::Down);
    for (Key k : {Key::Down, Key::Down}) press(k);
    EXPECT_EQ(focused(), "Volume");
    press(Key::Right);
    press(Key::Right);
    // Each key press moves it by 5, a twentieth of the 0 to 100 range: 50, 55, 60, then back to
    // 55.
    EXPECT_EQ(volume.value(), 60.0f);
    press(Key::Left);
    EXPECT_EQ(volume.value(), 55.0f);
    EXPECT_EQ(focused(), "Volume");
    // The slider's middle at x 300 is equally far from C at 200 and D at 400; C, the earlier in
    // reading order, gets the focus.
    press(Key::Up);
    EXPECT_EQ(focused(), "C");
}

TEST_F(Focus, AButtonOfAScrollingListIsScrolledIntoViewWhenFocused) {
    for (const char* name : {"A", "B", "C", "D"}) engine.find(name)->setActive(false);
    // The window shows 500 of the row's 1200 units, leaving 700 to scroll. Level6 has its middle
    // at 1100 and ends at 1175, so the row must shift at least 675 to show it whole: 675 / 700 is
    // about 0.96, hence the last check against 0.9.
    GameObject& window = uiObject(engine, "List", &canvas, {0, 0}, {0, 0}, {100, 300}, {500, 150});
    window.addComponent<Mask>();
    GameObject& row = uiObject(engine, "Row", &window, {0, 0.5f}, {0, 0.5f}, {0, 0}, {1200, 150});
    GameObject& barObject = uiObject(engine, "Bar", &canvas, {0, 0}, {0, 0}, {100, 100}, {500, 20});
    Scrollbar& bar = barObject.addComponent<Scrollbar>();
    ScrollView& view = window.addComponent<ScrollView>();
    view.content = row;
    view.scrollbar = bar;
    for (int i = 0; i < 6; ++i)
        uiObject(engine, ("Level" + std::to_string(i + 1)).c_str(), &row, {0, 0.5f}, {0.5f, 0.5f}, {100.0f + 200.0f * float(i), 0},
                 {150, 100})
            .addComponent<Button>();
    frame();
    press(Key::Right);
    EXPECT_EQ(focused(), "Level1");
    for (int i = 2; i <= 6; ++i) {
        press(Key::Right);
        ASSERT_EQ(focused(), "Level" + std::to_string(i));
        // The rectangle is read after the key press has scrolled the row, and half a pixel is
        // allowed for rounding.
        ScreenRect shown = *ui.screenRect(*engine.find("Level" + std::to_string(i)));
        ScreenRect inside = *ui.screenRect(window);
        EXPECT_GE(shown.min.x, inside.min.x - 0.5f) << i;
        EXPECT_LE(shown.max.x, inside.max.x + 0.5f) << i;
    }
    EXPECT_GT(bar.value(), 0.9f) << "near the far end";
}

}  // namespace
}  // namespace kerb::test
