/*
 * Drives UI buttons with raw pointer events and checks which onClick entries run, what is logged
 * and what the contract checks report. The tests share one fixture: a canvas that parents the
 * buttons, a separate menu object carrying the click target, and the UI system that receives the
 * pointers. Entries name a component and operation as strings, so a press and release at a layout
 * point ends in a changed counter on the target. Frames are stepped only after an object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

namespace kerb::test {
namespace {

class Buttons : public EngineTest {
protected:
    // Runs after the member initialisers below, so canvas is already bound here.
    Buttons() { canvas.addComponent<Canvas>(); }

    // A 100 x 100 button centred at layout point `at`.
    Button& button(const char* name, glm::vec2 at, GameObject* parent = nullptr) {
        // With at = {100, 100} the button spans 50 to 150 on both axes, so a pointer at {300, 100}
        // misses it.
        GameObject& o = uiObject(engine, name, parent ? parent : &canvas, {0, 0}, {0.5f, 0.5f}, at, {100, 100});
        return o.addComponent<Button>();
    }
    void tap(glm::vec2 at, int pointer = 0) {
        ui.pointerDown(pointer, at);
        ui.pointerUp(pointer, at);
    }

    // Declaration order matters: target is added to menu, so menu must be initialised first.
    GameObject& canvas = engine.createObject("Canvas");
    GameObject& menu = engine.createObject("Menu");
    ClickTarget& target = menu.addComponent<ClickTarget>();
    UiSystem& ui = engine.addSystem(std::make_unique<UiSystem>(engine));
};

TEST_F(Buttons, AClickRunsEveryEntryWithAndWithoutArgument) {
    Button& b = button("Play", {100, 100});
    b.onClick = {call(menu, "ClickTarget", "Ping"), call(menu, "ClickTarget", "Pick", 3)};
    tap({100, 100});
    EXPECT_EQ(target.pings, 1);
    EXPECT_EQ(target.picks, std::vector<int>{3});
}

TEST_F(Buttons, AClickNeedsPressAndReleaseOnTheSameButton) {
    Button& a = button("a", {100, 100});
    button("b", {300, 100});
    a.onClick = {call(menu, "ClickTarget", "Ping")};
    // Three broken clicks in a row: released on another button, pressed on another button, and
    // cancelled before release. They share pointer 0, and a single click getting through would
    // make the final count nonzero.
    ui.pointerDown(0, {100, 100});
    ui.pointerUp(0, {300, 100});
    ui.pointerDown(0, {300, 100});
    ui.pointerUp(0, {100, 100});
    ui.pointerDown(0, {100, 100});
    ui.pointerCancel(0);
    ui.pointerUp(0, {100, 100});
    EXPECT_EQ(target.pings, 0);
}

TEST_F(Buttons, UnpressableButtonsIgnoreClicks) {
    struct Case {
        const char* what;
        void (*spoil)(Button&);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"object inactive", [](Button& b) { b.gameObject().setActive(false); }},
        {"parent inactive", [](Button& b) { b.gameObject().parent()->setActive(false); }},
        {"component disabled", [](Button& b) { b.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        // Each case gets its own panel, so deactivating the parent leaves the shared canvas
        // active.
        GameObject& panel = engine.createObject(c.what, &canvas);
        Button& b = button("b", {100, 100}, &panel);
        b.onClick = {call(menu, "ClickTarget", "Ping")};
        c.spoil(b);
        tap({100, 100});
        EXPECT_EQ(target.pings, 0) << c.what;
        // The next button sits at the same point, so this one has to be gone before the next tap.
        engine.destroy(panel);
        frames(1);
    }

    // Losing interactability between press and release also cancels the click.
    Button& b = button("late", {100, 100});
    b.onClick = {call(menu, "ClickTarget", "Ping")};
    ui.pointerDown(0, {100, 100});
    b.interactable = false;
    ui.pointerUp(0, {100, 100});
    EXPECT_EQ(target.pings, 0);
}

TEST_F(Buttons, AMissingComponentOrOperationIsLoggedAndTheOtherEntriesStillRun) {
    // Two entries fail, but their messages are joined into one log line, hence 1 and not 2.
    expectedErrors = 1;
    Button& b = button("Play", {100, 100});
    // The valid entry comes last, so a ping proves that the run continued past both failures.
    b.onClick = {call(menu, "ClickTarget", "Pong"), call(menu, "Menumanager", "Play"), call(menu, "ClickTarget", "Ping")};
    tap({100, 100});
    EXPECT_EQ(target.pings, 1);
    EXPECT_TRUE(Log::contains(
        "engine error in Button on /Canvas/Play during onClick: onClick entry 1 (ClickTarget.Pong): ClickTarget has no "
        "operation Pong; onClick entry 2 (Menumanager.Play): /Menu has no Menumanager"))
        << (Log::lines().empty() ? "" : Log::lines().back());
}

TEST_F(Buttons, TheContractChecksEveryEntry) {
    Button& b = button("Levels", {100, 100});
    GameObject& gone = engine.createObject("gone");
    // Entry 1 is valid and must add no violation, so the expected messages start at entry 2.
    b.onClick = {call(menu, "ClickTarget", "Pick", 2), call(menu, "ClickTarget", "Pick"),
                 call(menu, "ClickTarget", "Ping", 1), call(gone, "ClickTarget", "Ping"),
                 ControlCall{{}, "ClickTarget", "Ping", false, 0}};
    engine.destroy(gone);
    frames(1);
    ContractReport report;
    for (const ContractCheck& check : Button::staticType().contract) check(b, report);
    EXPECT_EQ(report.violations(),
              (std::vector<std::string>{
                  "onClick entry 2 (ClickTarget.Pick): the operation takes an int argument and none is given",
                  "onClick entry 3 (ClickTarget.Ping(1)): the operation takes no argument",
                  "onClick entry 4 (ClickTarget.Ping): its target object was destroyed",
                  "onClick entry 5 (ClickTarget.Ping): its target object is not set"}));
}

TEST_F(Buttons, EachPointerHoldsItsOwnButtonUntilReleased) {
    Button& throttle = button("throttle", {1100, 100});
    Button& brake = button("brake", {900, 100});
    ui.pointerDown(1, {1100, 100});
    ui.pointerDown(2, {900, 100});
    EXPECT_TRUE(ui.isHeld(throttle));
    EXPECT_TRUE(ui.isHeld(brake));
    ui.pointerUp(2, {900, 100});
    EXPECT_TRUE(ui.isHeld(throttle));
    EXPECT_FALSE(ui.isHeld(brake));
    // Pointer 1 is still down, so only the deactivation can end the hold.
    throttle.gameObject().setActive(false);
    EXPECT_FALSE(ui.isHeld(throttle)) << "a hidden pedal is not held";
}

}  // namespace
}  // namespace kerb::test
