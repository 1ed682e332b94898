/*
 * Checks how rectangles are laid out from anchors, pivots, sizes and the canvas scale, and which
 * button a point on the screen reaches. Most tests build a small tree under one canvas, then ask
 * the interface system for a screen rectangle or a hit. No frames are run: a change to a component
 * or to the screen size has to show in the very next query.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"
#include "ui_test_scene.h"

namespace kerb::test {
namespace {

// The two ratios are blended as powers, not averaged. At 2560 x 720 the width ratio is 2 and the
// height ratio 1: match 0 takes the width's 2, match 1 the height's 1, and 0.5 gives the square
// root of 2 where a plain average would give 1.5.
TEST(CanvasScale, BlendsWidthAndHeightRatiosByTheMatchRule) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    for (Case c : {Case{{1280, 720}, 0.5f, 1.0f}, Case{{2560, 1440}, 0.5f, 2.0f}, Case{{2560, 720}, 0.0f, 2.0f},
                   Case{{2560, 720}, 1.0f, 1.0f}, Case{{2560, 720}, 0.5f, std::sqrt(2.0f)}}) {
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(canvas.scaleFactor(c.screen), c.scale) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// At 1280 x 720 the canvas scale is 1, so layout units equal pixels and the expected numbers can
// be worked out directly.
class Layout : public EngineTest {
protected:
    Layout() {
        root.addComponent<Canvas>();
        ui.setScreenSize({1280, 720});
    }
    GameObject& root = engine.createObject("Canvas");
    UiSystem& ui = engine.addSystem(std::make_unique<UiSystem>(engine));
};

TEST_F(Layout, NestedRectsFollowAnchorsPivotAndPosition) {
    // With stretched anchors the size is added to the span between them: 1280 - 40 = 1240 wide and
    // 720 - 40 = 680 high, centred on the screen.
    GameObject& panel = uiObject(engine, "panel", &root, {0, 0}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    panel.getComponent<UiRect>()->anchorMax = {1, 1, 0};  // stretched, 20 in from every edge
    // The anchor is the panel's middle (640, 360), moved 10 right to 650. A pivot of (0, 1) puts
    // the top-left corner there, so the label reaches right to 750 and down to 310.
    GameObject& label = uiObject(engine, "label", &panel, {0.5f, 0.5f}, {0, 1}, {10, 0}, {100, 50});
    GameObject& group = engine.createObject("group", &panel);  // no rect of its own: takes the panel's

    EXPECT_EQ(*ui.screenRect(panel), (ScreenRect{{20, 20}, {1260, 700}}));
    EXPECT_EQ(*ui.screenRect(label), (ScreenRect{{650, 310}, {750, 360}})) << "pivot at the top-left corner";
    EXPECT_EQ(*ui.screenRect(group), *ui.screenRect(panel));
    EXPECT_FALSE(UiLayout::screenRect(engine.createObject("world"), {1280, 720})) << "outside any canvas";
}

TEST_F(Layout, ClicksReachTheSameButtonsAtEveryWindowSize) {
    // Corner buttons 200 x 100 layout units, 20 in from the bottom-left and the top-right corners.
    GameObject& left = uiObject(engine, "left", &root, {0, 0}, {0, 0}, {20, 20}, {200, 100});
    GameObject& right = uiObject(engine, "right", &root, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    Button& leftButton = left.addComponent<Button>();
    Button& rightButton = right.addComponent<Button>();

    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(2560, 720), glm::vec2(800, 1280)}) {
        ui.setScreenSize(screen);
        // The test points are given in layout units and scaled to pixels, as the buttons are. The
        // left button covers x 20 to 220, so 210 is just inside it and 230 just outside; the right
        // button is checked with the same distances from the opposite corner.
        float s = root.getComponent<Canvas>()->scaleFactor(screen);
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        EXPECT_EQ(ui.hitTest(glm::vec2(210, 110) * s), &leftButton);
        EXPECT_EQ(ui.hitTest(screen - glm::vec2(210, 110) * s), &rightButton);
        EXPECT_EQ(ui.hitTest(glm::vec2(230, 110) * s), nullptr) << "just right of the left button";
        EXPECT_EQ(ui.hitTest(screen * 0.5f), nullptr);
    }
}

TEST_F(Layout, TheTopMostTargetTakesThePress) {
    // In x this covers 540 to 740 and the next one 590 to 690, so 560 lies on the lower button
    // alone.
    GameObject& under = uiObject(engine, "under", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    GameObject& over = uiObject(engine, "over", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Button& underButton = under.addComponent<Button>();
    Button& overButton = over.addComponent<Button>();
    GameObject& label = uiObject(engine, "label", &over, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20});
    label.addComponent<Image>();

    EXPECT_EQ(ui.hitTest({640, 360}), &overButton) << "the later sibling is drawn on top";
    EXPECT_EQ(ui.hitTest({645, 362}), &overButton) << "a child image passes the press to its button";
    EXPECT_EQ(ui.hitTest({560, 360}), &underButton);

    GameObject& panel = uiObject(engine, "panel", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    Image& backdrop = panel.addComponent<Image>();
    EXPECT_EQ(ui.hitTest({640, 360}), nullptr) << "a panel over the buttons absorbs the press";
    backdrop.setColor({1, 1, 1, 0});
    EXPECT_EQ(ui.hitTest({640, 360}), &overButton) << "an invisible image lets it through";
    backdrop.setColor({1, 1, 1, 1});
    // Opaque again, so only the flag can be what lets the press through.
    backdrop.raycastTarget = false;
    EXPECT_EQ(ui.hitTest({640, 360}), &overButton);
}

TEST_F(Layout, AMaskClipsItsChildrenForPresses) {
    // The radar ends at x 690 while the dot covers 675 to 695: 682 is inside both, 692 is on the
    // part of the dot that is cut off.
    GameObject& radar = uiObject(engine, "radar", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    radar.addComponent<Mask>();
    GameObject& dot = uiObject(engine, "dot", &radar, {0.5f, 0.5f}, {0.5f, 0.5f}, {45, 0}, {20, 20});
    Button& b = dot.addComponent<Button>();
    EXPECT_EQ(ui.hitTest({682, 360}), &b) << "inside the radar";
    EXPECT_EQ(ui.hitTest({692, 360}), nullptr) << "beyond the radar's edge";
    radar.getComponent<Mask>()->setEnabled(false);
    EXPECT_EQ(ui.hitTest({692, 360}), &b);
}

TEST_F(Layout, MovingTheTransformMovesTheWidget) {
    GameObject& radar = uiObject(engine, "radar", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    GameObject& dot = uiObject(engine, "dot", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, 4});
    dot.setParent(&radar);
    // The position is written through the transform, not the rectangle, and the layout must pick
    // it up: 10 above the radar's middle at (640, 360).
    dot.transform().setPosition(radar.transform().position() + glm::vec3(0, 10, 0));
    EXPECT_EQ(ui.screenRect(dot)->centre(), glm::vec2(640, 370));
}

}  // namespace
}  // namespace kerb::test
