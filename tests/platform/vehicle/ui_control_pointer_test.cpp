/*
 * Puts a real button on a canvas, presses it, and checks that UiControlPointer reports the
 * finger's offset from its centre while it is held and nothing before or after. The answer needs
 * both the interface's hold and the input's pointer position.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/ui_control_pointer.h"
#include "vehicle_fixture.h"

namespace kerb::test {
namespace {

class UiPointer : public VehicleTest {
protected:
    UiPointer() : ui(engine.addSystem(std::make_unique<UiSystem>(engine))), pointer(ui, input) {
        // The window gets the interface's screen size, so window pixels and interface coordinates
        // agree.
        input.setWindowSize(ui.screenSize());
        GameObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        wheel = &engine.createObject("Wheel", &canvas);
        UiRect& r = wheel->addComponent<UiRect>();
        r.anchorMin = r.anchorMax = glm::vec3(0.0f);
        r.size = {200, 200, 0};
        r.setAnchoredPosition({300, 200});
        wheel->addComponent<Button>();
    }
    // A finger down at window pixel `at` (y up), to both the interface and the input.
    void touch(glm::vec2 at) {
        // Both sides get the same pointer number, 1, so that the held button and the position can
        // be matched.
        input.pointer(PointerEvent::Down, 1, at);
        ui.pointerDown(1, at);
    }

    UiSystem& ui;
    UiControlPointer pointer;
    GameObject* wheel;
};

TEST_F(UiPointer, AHeldButtonGivesThePointersOffsetFromItsCentre) {
    EXPECT_FALSE(pointer.pointerOffset(*wheel));
    std::optional<ScreenRect> rect = ui.screenRect(*wheel);
    ASSERT_TRUE(rect);
    // (40, 30) lies inside the 200-unit button, whose edges are 100 from its centre.
    glm::vec2 at = rect->centre() + glm::vec2(40, 30);
    touch(at);
    std::optional<glm::vec2> offset = pointer.pointerOffset(*wheel);
    ASSERT_TRUE(offset);
    EXPECT_NEAR(offset->x, 40.0f, 0.5f);
    EXPECT_NEAR(offset->y, 30.0f, 0.5f);
    ui.pointerUp(1, at);
    EXPECT_FALSE(pointer.pointerOffset(*wheel));
}

}  // namespace
}  // namespace kerb::test
