/*
 * Drives SDL mouse, finger and window events through UiPointerInput and checks what comes out:
 * button picks, held buttons, the hover point, or clicks on an ad. The fixture builds one scene
 * whose buttons append their number to a shared pick list, so the tests compare both which buttons
 * fired and in what order. Events carry y downwards, while the UI and ad layout count y upwards,
 * and several tests depend on that flip. The last test checks banner rectangles directly, without
 * the fixture.
 */
#include <gtest/gtest.h>

#include "platform/ads/ad_overlay.h"
#include "platform/render/ad_overlay_layout.h"
#include "platform/render/ui_pointer_input.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_scene.h"
#include "support/engine_fixture.h"

namespace kerb::test {
namespace {

// Positions are in window points, not pixels. The which argument names the mouse; passing
// SDL_TOUCH_MOUSEID marks an event SDL synthesised from a touch.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, so x and y run from 0 to 1 here, unlike
// the whole points of mouse().
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Three buttons: two side by side in the middle, one near the top edge, on a 1280 x 720 reference canvas.
class PointerInput : public EngineTest {
protected:
    // The member initialisers below have already run when this body starts, so target exists by
    // the time addButton wires each button to it.
    PointerInput() {
        GameObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        addButton(canvas, "Left", {0.25f, 0.5f}, 1);
        addButton(canvas, "Right", {0.75f, 0.5f}, 2);
        addButton(canvas, "Top", {0.5f, 0.92f}, 3);
    }
    void addButton(GameObject& canvas, const char* name, glm::vec2 anchor, int option) {
        GameObject& b = uiObject(engine, name, &canvas, anchor, {0.5f, 0.5f}, {0, 0}, {200, 80});
        b.addComponent<Button>().onClick.push_back(call(target, "ClickTarget", "Pick", option));
    }
    // A click at a fraction of the window, in the window's coordinates (y down).
    void clickAt(glm::vec2 fraction) {
        // Conversion to integers truncates: 0.08 of a height of 720 is 57.6, which becomes 57.
        glm::ivec2 p(fraction * windowSize);
        pointer.handle(mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y), windowSize, drawableSize);
        pointer.handle(mouse(SDL_MOUSEBUTTONUP, p.x, p.y), windowSize, drawableSize);
    }
    // The UI is told the drawable size alone; the window size reaches the pointer code with each
    // event, so both must change together.
    void resize(glm::vec2 window, glm::vec2 drawable) {
        windowSize = window;
        drawableSize = drawable;
        ui.setScreenSize(drawable);
    }

    // Declaration order matters from here on: clicks needs target, ads needs adClock, and pointer
    // needs both ui and ads.
    GameObject& target = engine.createObject("Target");
    ClickTarget& clicks = target.addComponent<ClickTarget>();
    UiSystem& ui = engine.addSystem(std::make_unique<UiSystem>(engine));
    FrameClock adClock;
    AdOverlay ads{adClock};
    UiPointerInput pointer{ui, &ads};
    glm::vec2 windowSize{1280, 720}, drawableSize{1280, 720};
};

TEST_F(PointerInput, ClicksReachTheButtonUnderThemAtEveryWindowShape) {
    struct Shape {
        const char* what;
        glm::vec2 window, drawable;
    };
    // In the half-size window the first click lands at (160, 180) and must be scaled to pixel
    // (320, 360) to meet the left button.
    const Shape shapes[] = {
        {"16:9 desktop window", {1280, 720}, {1280, 720}},
        {"a window of half as many points as pixels", {640, 360}, {1280, 720}},
        {"19.5:9 phone held sideways", {2340, 1080}, {2340, 1080}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        // The scene is shared by all the shapes, so picks from the previous one must go before the
        // exact comparison below.
        clicks.picks.clear();
        resize(s.window, s.drawable);
        clickAt({0.25f, 0.5f});
        clickAt({0.75f, 0.5f});
        clickAt({0.5f, 0.08f});  // near the top: the window counts y downwards
        clickAt({0.5f, 0.5f});   // between the buttons
        EXPECT_EQ(clicks.picks, (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(PointerInput, FingersPressButtonsAndTheMouseCopiesOfTouchesAreIgnored) {
    // Two fingers are down at once, told apart by their ids 7 and 8, each on its own button.
    pointer.handle(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), windowSize, drawableSize);
    pointer.handle(finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f), windowSize, drawableSize);
    // This point is the centre of the left button, so a copy that was not ignored would show up as
    // an additional pick.
    pointer.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 360, SDL_TOUCH_MOUSEID), windowSize, drawableSize);
    pointer.handle(mouse(SDL_MOUSEBUTTONUP, 320, 360, SDL_TOUCH_MOUSEID), windowSize, drawableSize);
    EXPECT_TRUE(ui.isHeld(*engine.find("Left")->getComponent<Button>())) << "a held finger holds its button (pedals)";
    pointer.handle(finger(SDL_FINGERUP, 8, 0.75f, 0.5f), windowSize, drawableSize);
    pointer.handle(finger(SDL_FINGERUP, 7, 0.25f, 0.5f), windowSize, drawableSize);
    // A pick comes on release, so the order follows the fingers lifting (8, then 7) and not the
    // order they went down.
    EXPECT_EQ(clicks.picks, (std::vector<int>{2, 1}));
}

TEST_F(PointerInput, LosingTheFocusLetsGoWithoutAClick) {
    pointer.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 360), windowSize, drawableSize);
    pointer.handle(finger(SDL_FINGERDOWN, 1, 0.75f, 0.5f), windowSize, drawableSize);
    // Both presses are still held here. The releases that follow land on the same buttons, yet
    // must find no press left to complete.
    pointer.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowSize, drawableSize);
    pointer.handle(mouse(SDL_MOUSEBUTTONUP, 320, 360), windowSize, drawableSize);
    pointer.handle(finger(SDL_FINGERUP, 1, 0.75f, 0.5f), windowSize, drawableSize);
    EXPECT_TRUE(clicks.picks.empty());
}

TEST_F(PointerInput, TheHoverPointFollowsTheMouseUntilItLeaves) {
    resize({640, 360}, {1280, 720});
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // 160 of 640 and 180 of 360 are the fractions 0.25 and 0.5, the anchor of the left button.
    move.motion.x = 160;
    move.motion.y = 180;
    pointer.handle(move, windowSize, drawableSize);
    // The assertion stops the test here if there is no hover point, since the next line
    // dereferences it.
    ASSERT_TRUE(pointer.hover());
    EXPECT_EQ(ui.hitTest(*pointer.hover()), engine.find("Left")->getComponent<Button>());
    pointer.handle(windowEvent(SDL_WINDOWEVENT_LEAVE), windowSize, drawableSize);
    EXPECT_FALSE(pointer.hover());
}

TEST_F(PointerInput, AFullScreenAdTakesEveryPressUntilItsControlClosesIt) {
    int adClicks = 0, ends = 0;
    FullScreenAd ad;
    // With no delay the close control works at once, so the test never has to advance adClock.
    ad.closeDelay = 0.0f;
    ads.showFullScreen(ad, [&](FullScreenEnd) { ++ends; }, [&] { ++adClicks; });
    clickAt({0.25f, 0.5f});
    EXPECT_TRUE(clicks.picks.empty()) << "the game under the ad is not reached";
    EXPECT_EQ(adClicks, 1);

    ScreenRect close = AdOverlayLayout(drawableSize).control(AdControl::Close);
    glm::vec2 c = close.centre();
    // The layout's y runs upwards and the event's downwards, hence the subtraction. Window and
    // drawable are the same size here, so no scaling is needed. The press alone closes the ad,
    // without a release.
    pointer.handle(mouse(SDL_MOUSEBUTTONDOWN, int(c.x), int(drawableSize.y - c.y)), windowSize, drawableSize);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(ads.fullScreen());
    clickAt({0.25f, 0.5f});
    EXPECT_EQ(clicks.picks, std::vector<int>{1}) << "once it is closed, the game hears presses again";
}

TEST_F(PointerInput, APressOnABannerClicksTheBannerNotTheButtonUnderIt) {
    int bannerClicks = 0;
    BannerSlot slot;
    slot.anchor = BannerAnchor::Top;
    ads.showBanner(slot, [&] { ++bannerClicks; });
    // 0.02 of 720 truncates to 14, inside the banner's 50 points; the next click, at 57, falls
    // past its lower edge.
    clickAt({0.5f, 0.02f});
    clickAt({0.5f, 0.08f});  // the top button, just below the 50-point banner
    EXPECT_EQ(bannerClicks, 1);
    EXPECT_EQ(clicks.picks, std::vector<int>{3});
}

TEST(AdOverlayLayout, BannersStandWhereTheirAnchorSays) {
    AdOverlayLayout layout({2560, 1440});  // two pixels a point
    // The expected rectangle is given as its minimum and maximum corners in pixels, with y counted
    // from the bottom. A width of 0 spans the whole screen; 320 points become 640 pixels, so a
    // centred banner starts at (2560 - 640) / 2 = 960.
    struct Case {
        BannerAnchor anchor;
        int width;
        ScreenRect expected;
    };
    const Case cases[] = {
        {BannerAnchor::Top, 0, {{0, 1340}, {2560, 1440}}},
        {BannerAnchor::Bottom, 320, {{960, 0}, {1600, 100}}},
        {BannerAnchor::TopLeft, 320, {{0, 1340}, {640, 1440}}},
        {BannerAnchor::BottomRight, 320, {{1920, 0}, {2560, 100}}},
        {BannerAnchor::Center, 320, {{960, 670}, {1600, 770}}},
    };
    for (const Case& c : cases) {
        BannerSlot slot;
        slot.anchor = c.anchor;
        slot.width = c.width;
        EXPECT_EQ(layout.banner(slot), c.expected) << int(c.anchor);
    }
    BannerSlot custom;
    custom.anchor = BannerAnchor::Custom;
    custom.offsetY = 100;
    // 100 points are 200 pixels, so the top edge sits at 1440 - 200 = 1240.
    EXPECT_EQ(layout.banner(custom).max.y, 1240.0f) << "100 points from the top";
}

}  // namespace
}  // namespace kerb::test
