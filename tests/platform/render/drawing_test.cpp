/*
 * Renders small scenes into a real window on a private display and judges the result by reading
 * pixels back. The fixture class opens the window, then creates the engine with the interface and
 * render systems; tests add objects, call frame() for a picture and probe it with at() or meanX().
 * Interface positions are in canvas units, which the canvas's scale factor turns into window
 * pixels counted from the bottom left. The Drawing tests run once with desktop OpenGL and once
 * with OpenGL ES. The last tests need no renderer: they cover opening a window without a display
 * and the window icon.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

#include "platform/ads/ad_overlay.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/display_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/ui_pointer_input.h"
#include "support/virtual_display.h"
#include "platform/render/window.h"
#include "platform/render/window_icon.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_scene.h"
#include "platform/store/temp_folder.h"

namespace kerb::test {
namespace {

struct Rgb {
    int r, g, b;
    // Whole-number brightness with green weighted most: white gives 255 and pure red 76.
    int luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

Rgb at(const Picture& p, glm::vec2 windowPoint) {  // window pixels, y up as the interface counts
    // Picture rows count from the top, so y is flipped: in a picture 360 high, y = 5 reads row
    // 354. The clamp lets a point right on the edge, such as x = 640, read the last column.
    int x = std::clamp(int(windowPoint.x), 0, p.width - 1), y = std::clamp(p.height - 1 - int(windowPoint.y), 0, p.height - 1);
    const std::uint8_t* px = p.pixel(x, y);
    return {px[0], px[1], px[2]};
}

// The mean x (0..1, left to right) of the pixels that pass `test`, or -1 when none do.
template <class Test>
float meanX(const Picture& p, Test test) {
    double sum = 0.0;
    long n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* px = p.pixel(x, y);
            if (test(Rgb{px[0], px[1], px[2]})) {
                sum += x;
                ++n;
            }
        }
    return n ? float(sum / double(n) / p.width) : -1.0f;
}

// A 640 x 360 window with the interface and the renderer, under a private X display, with desktop
// OpenGL or OpenGL ES (the parameter).
class Drawing : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Cleared first, because TearDown() searches the log and must find just this test's lines.
        Log::clear();
        // Skipping returns from SetUp() here with no window and no engine, but TearDown() still
        // runs, which is why it asks whether the engine exists.
        if (!VirtualDisplay::shared().running()) GTEST_SKIP() << VirtualDisplay::shared().problem();
        WindowOptions options;
        options.width = 640;
        options.height = 360;
        options.gles = GetParam();
        options.vsync = false;
        WindowOpenResult opened = Window::open(options);
        ASSERT_TRUE(opened.window) << opened.error;
        window = std::move(opened.window);
        engine.emplace();
        ui = &engine->addSystem(std::make_unique<UiSystem>(*engine));
        RenderOptions ro;
        ro.contentDir = KERB_SOURCE_DIR "/content";
        // The renderer keeps using the window, so the window has to be opened before it and closed
        // after it.
        render = &engine->addSystem(std::make_unique<RenderSystem>(*engine, *window, ro));
    }
    void TearDown() override {
        if (engine) {
            EXPECT_EQ(engine->errorCount(), 0) << "engine errors were logged";
        }
        // A shader problem might still leave a plausible picture, so a mere mention of one in the
        // log fails the test.
        for (const std::string& line : Log::lines()) EXPECT_EQ(line.find("shader"), std::string::npos) << line;
        engine.reset();  // the renderer's resources go while the window's context is still there
        window.reset();
    }

    glm::vec2 screen() const { return glm::vec2(window->drawableSize()); }
    Picture frame() {
        // Also moves the engine on by two frames, so a change made just before the call has been
        // through a whole update by the time the picture is taken.
        for (int i = 0; i < 2; ++i) engine->frame(1.0f / 60.0f);
        return render->capture();
    }
    std::string shotPath(const std::string& name) const {
        // The suffix keeps the two runs of a test from overwriting each other's pictures.
        return std::string(KERB_BINARY_DIR) + "/" + name + (GetParam() ? "_gles" : "_gl") + ".png";
    }
    GameObject& object(const char* name, glm::vec3 position, glm::vec3 scale, const char* primitive, Color color = Color(1.0f)) {
        GameObject& o = engine->createObject(name);
        o.transform().setLocalPosition(position);
        o.transform().setLocalScale(scale);
        auto& r = o.addComponent<MeshRenderer>();
        r.primitive = primitive;
        r.color = color;
        return o;
    }
    // A yellow ground with a red block 12 m north, the main camera looking at the sky, and a minimap camera
    // 60 m above drawn into a 300 x 300 radar in the top right corner of the interface (returned).
    GameObject& mapOfABlock() {
        camera({0, 2, 0}, {0, 50, 40});
        object("Yellow ground", {0, 0, 0}, {100, 1, 100}, "plane", {1, 0.85f, 0.1f, 1});
        object("Red block north", {0, 1, 12}, {6, 2, 6}, "cube", {0.9f, 0.05f, 0.05f, 1});
        GameObject& map = engine->createObject("miniMap");
        map.transform().setLocalPosition({0, 60, 0});
        // Turned 90 degrees about X, the camera looks straight down.
        map.transform().setLocalRotation(Transform::fromEuler({90, 0, 0}));
        Camera& top = map.addComponent<Camera>();
        top.renderTarget = "minimap";
        top.orthographic = true;
        // Half the height in metres: the view is 60 m tall on 300 units, or 5 units per metre. The
        // block 12 m north therefore appears 60 units above the middle of the radar.
        top.orthographicSize = 30;
        GameObject& hud = canvas();
        // Inset by 20 units and 300 units wide, the radar has its middle 20 + 150 = 170 units from
        // the right and top edges, the offset the tests below use.
        GameObject& radar = uiObject(*engine, "Radar", &hud, {1, 1}, {1, 1}, {-20, -20}, {300, 300});
        radar.addComponent<RawImage>().renderTexture = "minimap";
        return hud;
    }
    Camera& camera(glm::vec3 position, glm::vec3 lookAt) {
        GameObject& o = engine->createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setLocalPosition(position);
        o.transform().lookAt(lookAt);
        return o.addComponent<Camera>();
    }
    GameObject& canvas() {
        GameObject& c = engine->createObject("Canvas");
        c.addComponent<Canvas>();
        return c;
    }

    // Declared before the engine: members are destroyed in reverse, so the renderer inside the
    // engine goes before the window here too.
    std::unique_ptr<Window> window;
    std::optional<Engine> engine;
    // This pointer and the next are borrowed from the engine, which owns the systems, and dangle
    // once the engine is reset.
    UiSystem* ui = nullptr;
    RenderSystem* render = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Contexts, Drawing, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "GLES3" : "GL33"; });

TEST_P(Drawing, ASmallSceneRendersBoxesALabelAButtonAndAFilledImage) {
    camera({0, 4, -12}, {0, 1, 0}).fieldOfView = 50.0f;
    engine->createObject("Sun").addComponent<Light>().transform().setLocalRotation(Transform::fromEuler({50, 30, 0}));
    object("Grass", {0, -0.02f, 0}, {400, 1, 400}, "plane").getComponent<MeshRenderer>()->material.name = "grass";
    object("Road", {0, 0, 0}, {10, 1, 400}, "road");
    object("Red box", {3, 1, 0}, {2, 2, 2}, "cube", {0.9f, 0.1f, 0.1f, 1});
    object("Purple box", {-3, 1, 0}, {2, 2, 2}, "cube", {0.75f, 0.1f, 0.85f, 1});
    object("Office", {0, 6, 30}, {10, 12, 8}, "cube", {0.85f, 0.8f, 0.7f, 1}).getComponent<MeshRenderer>()->material.name =
        "office_windows";
    // Bright yellow and right in front of the camera, so it would fill much of the picture if its
    // disabled renderer drew anything. The colour search below looks for this yellow.
    object("Hidden", {0, 1, -6}, {3, 3, 3}, "cube", {1, 1, 0, 1}).getComponent<MeshRenderer>()->setEnabled(false);
    GameObject& walker = engine->createObject("Walker");
    walker.transform().setLocalPosition({1.5f, 0, -4});
    walker.addComponent<SkinnedMeshRenderer>().color = {0.2f, 0.3f, 0.9f, 1};

    GameObject& hud = canvas();
    GameObject& label = uiObject(*engine, "Label", &hud, {0, 1}, {0, 1}, {20, -20}, {600, 60});
    Text& text = label.addComponent<Text>();
    text.text = "Kerbside — Grüße 5 €";
    text.fontSize = 40;
    GameObject& button = uiObject(*engine, "Button", &hud, {1, 0}, {1, 0}, {-30, 30}, {260, 90});
    button.addComponent<Image>().setColor({0.95f, 0.6f, 0.1f, 1});
    button.addComponent<Button>();
    GameObject& caption = uiObject(*engine, "Caption", &button, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {260, 90});
    caption.addComponent<Text>().text = "Start";
    caption.getComponent<Text>()->fontSize = 36;
    caption.getComponent<Text>()->alignment = Text::MiddleCenter;
    GameObject& gauge = uiObject(*engine, "Gauge", &hud, {0, 0}, {0, 0}, {30, 30}, {160, 160});
    Image& fill = gauge.addComponent<Image>();
    fill.fillMethod = Image::Radial;
    fill.setFillAmount(0.25f);

    Picture p = frame();
    EXPECT_TRUE(render->saveScreenshot(shotPath("render_scene")));
    ASSERT_EQ(p.width, 640);

    std::set<int> colours;
    // Keeps the upper five bits of each channel, so nearly equal shades count as one colour and
    // the total reflects real variety in the picture.
    for (size_t i = 0; i < p.rgba.size(); i += 4) colours.insert((p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | p.rgba[i + 2] >> 3);
    EXPECT_GT(colours.size(), 200u) << "not a blank picture";
    Rgb sky = at(p, {600, 320});
    EXPECT_GT(sky.b, sky.r) << "a blue sky at the top";
    float red = meanX(p, [](Rgb c) { return c.r > 120 && c.g < 70 && c.b < 70; });
    float purple = meanX(p, [](Rgb c) { return c.r > 100 && c.b > 100 && c.g < 60; });
    EXPECT_GT(red, 0.55f) << "the box at +X is on the right";
    // Needed before the next check: meanX() gives -1 when no pixel matches, which would pass as
    // "left of 0.45".
    EXPECT_GE(purple, 0.0f);
    EXPECT_LT(purple, 0.45f) << "the box at -X is on the left";
    EXPECT_LT(meanX(p, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b < 40; }), 0.0f) << "a disabled renderer draws nothing";

    // Converts canvas units to window pixels; the probe positions below are written in canvas
    // units and multiplied by it.
    float s = hud.getComponent<Canvas>()->scaleFactor(screen());
    // Where the strokes fall depends on the font, so the darkest point in the label's area is
    // sought rather than one fixed pixel read. The label hangs from the top edge, so y is
    // subtracted from the screen height.
    int darkest = 255;  // black text in the label's rect
    for (float x = 20; x < 400; x += 1)
        for (float y = 20; y < 60; y += 1) darkest = std::min(darkest, at(p, {x * s, screen().y - y * s}).luminance());
    EXPECT_LT(darkest, 60);
    // The button covers 30 to 290 units from the right edge and 30 to 120 from the bottom. The
    // probe at 40, 40 lies just inside its corner, away from the caption in the middle.
    Rgb orange = at(p, {screen().x - 40 * s, 40 * s});
    EXPECT_GT(orange.r, 200);
    EXPECT_LT(orange.b, 60);
    // A quarter fill clockwise from the top: the upper right quarter of the gauge is white, the rest is not.
    glm::vec2 centre = glm::vec2(110, 110) * s;
    // The gauge reaches from 30 to 190 units both ways, which puts its middle at 110. The probes
    // stand 30 units off it, one in each of three quarters.
    EXPECT_GT(at(p, centre + glm::vec2(30, 30) * s).luminance(), 245);
    EXPECT_LT(at(p, centre + glm::vec2(-30, -30) * s).luminance(), 245);
    EXPECT_LT(at(p, centre + glm::vec2(30, -30) * s).luminance(), 245);
}

TEST_P(Drawing, TheMinimapCameraDrawsIntoTheRawImageNamingItsTarget) {
    GameObject& hud = mapOfABlock();
    GameObject& missing = uiObject(*engine, "Nothing there", &hud, {0, 0}, {0, 0}, {20, 20}, {200, 200});
    // No camera in this scene draws into a target of this name.
    missing.addComponent<RawImage>().renderTexture = "rear view";

    Picture p = frame();
    render->saveScreenshot(shotPath("render_minimap"));
    float s = hud.getComponent<Canvas>()->scaleFactor(screen());
    glm::vec2 radarCentre = screen() - glm::vec2(170, 170) * s;
    // 100 units are 20 m on the map, so this point lies south-west of the middle, on bare ground
    // and far from the block.
    Rgb ground = at(p, radarCentre + glm::vec2(-100, -100) * s);
    EXPECT_GT(ground.r, 150);
    EXPECT_GT(ground.g, 120);
    EXPECT_LT(ground.b, 90);
    Rgb north = at(p, radarCentre + glm::vec2(0, 60) * s);  // 12 m north of 30 m half-height: 0.4 of the half size up
    EXPECT_GT(north.r, 120);
    EXPECT_LT(north.g, 80) << "north is at the top of the map";
    Rgb placeholder = at(p, glm::vec2(120, 120) * s);
    EXPECT_NEAR(placeholder.r, placeholder.b, 30) << "a target nobody draws shows a grey placeholder";
    // The size of the target follows the size at which the image is shown, not a fixed resolution.
    EXPECT_NEAR(render->targetSize("minimap").x, 300.0f * s, 1.0f) << "the picture has the pixels it is shown at";
    EXPECT_EQ(render->targetSize("minimap").y, render->targetSize("minimap").x);
}

TEST_P(Drawing, TheMinimapKeepsItsPictureBetweenRedrawsAndShowsAMoveWithinFourFrames) {
    DisplaySettings& display = engine->addSystem(std::make_unique<DisplaySettings>());
    display.quality.lowDetail = true;  // redrawn every fourth frame
    GameObject& hud = mapOfABlock();
    GameObject& block = *engine->find("Red block north");

    Picture p = frame();
    float s = hud.getComponent<Canvas>()->scaleFactor(screen());
    glm::vec2 centre = screen() - glm::vec2(170, 170) * s, north = centre + glm::vec2(0, 60) * s,
              south = centre - glm::vec2(0, 60) * s;
    // Stops the test here if the block was never drawn, since its later absence from the north
    // would then prove nothing.
    ASSERT_GT(at(p, north).r - at(p, north).g, 60) << "the block is drawn north";
    block.transform().setPosition({0, 1, -12});
    bool moved = false;
    // A pass draws twice, once in the frame and once in the capture, so the counter goes up by two
    // and two passes use up the four frames allowed.
    for (int drawn = 0; drawn < 4 && !moved; drawn += 2) {
        engine->frame(1.0f / 60.0f);  // a frame draws once
        p = render->capture();        // and the capture once more
        Rgb ground = at(p, centre + glm::vec2(-100, -100) * s);
        EXPECT_GT(ground.r, 150) << "between redraws the map shows its last picture, not a placeholder";
        EXPECT_LT(ground.b, 90);
        // Red in the south and yellow ground in the north are both required, so a map showing the
        // block at its old and new place at once does not count as moved.
        moved = at(p, south).r - at(p, south).g > 60 && at(p, north).g > 120;
    }
    EXPECT_TRUE(moved) << "the map shows the block's move within four frames";
}

TEST_P(Drawing, ButtonsLookDifferentWhenHoveredHeldAndDisabled) {
    GameObject& hud = canvas();
    GameObject& b = uiObject(*engine, "Play", &hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    b.addComponent<Image>();
    Button& button = b.addComponent<Button>();
    UiPointerInput pointer(*ui, nullptr);
    // Lets the renderer know what the pointer is doing, so that the hovered and held states show
    // in the picture.
    render->setPointerInput(&pointer);
    glm::vec2 windowSize(window->size()), drawable = screen();
    // Sends an event at the middle of the window, where the button is. Events are in window
    // coordinates, so both the window size and the drawable size go along for the conversion.
    auto send = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.motion.x = int(windowSize.x / 2);
        e.motion.y = int(windowSize.y / 2);
        if (type != SDL_MOUSEMOTION) {
            // SDL_Event is a union: the button fields share memory with the motion fields written
            // above, so y is worked out again from the window size rather than read back.
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = e.motion.x;
            e.button.y = int(windowSize.y / 2);
        }
        pointer.handle(e, windowSize, drawable);
    };
    // Each call renders afresh, so it shows the state left by the last event.
    auto centre = [&] { return at(frame(), drawable * 0.5f).luminance(); };
    int normal = centre();
    send(SDL_MOUSEMOTION);
    int hovered = centre();
    send(SDL_MOUSEBUTTONDOWN);
    int held = centre();
    // Released before the button is disabled, so that the last look is that of a disabled button
    // and not of one still held down.
    send(SDL_MOUSEBUTTONUP);
    button.interactable = false;
    int disabled = centre();
    EXPECT_GT(normal, hovered);
    EXPECT_GT(hovered, held);
    EXPECT_NE(disabled, normal);
    EXPECT_NE(disabled, held);
}

TEST_P(Drawing, MasksClipWhatIsUnderThem) {
    GameObject& hud = canvas();
    GameObject& panel = uiObject(*engine, "Radar", &hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    panel.addComponent<Mask>();
    GameObject& dot = uiObject(*engine, "Dot", &panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
    dot.addComponent<Image>().setColor({1, 0, 0, 1});
    Picture p = frame();
    float s = hud.getComponent<Canvas>()->scaleFactor(screen());
    // The mask reaches 100 units from the middle and the dot 300. A probe at 80 is inside both,
    // and one at 150 is within the dot alone.
    EXPECT_GT(at(p, screen() * 0.5f + glm::vec2(80, 80) * s).r, 240);
    EXPECT_LT(at(p, screen() * 0.5f + glm::vec2(150, 0) * s).r, 240) << "outside the mask";
    // The same point turns red once the mask is off, which shows that the mask and not the dot's
    // size had kept it clear.
    panel.getComponent<Mask>()->setEnabled(false);
    EXPECT_GT(at(frame(), screen() * 0.5f + glm::vec2(150, 0) * s).r, 240);
}

// The on-screen steering wheel turns as it is steered, and the spoke lying on it turns with it.
TEST_P(Drawing, ATurnedControlIsDrawnTurnedWithWhatLiesOnIt) {
    GameObject& hud = canvas();
    GameObject& wheel = uiObject(*engine, "Wheel", &hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    wheel.addComponent<Image>().setColor({0, 0, 1, 1});
    GameObject& spoke = uiObject(*engine, "Spoke", &wheel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {180, 20});
    spoke.addComponent<Image>().setColor({1, 0, 0, 1});
    float s = hud.getComponent<Canvas>()->scaleFactor(screen());
    // The spoke reaches 90 units along its length but 10 across it. At 70 units the first probe is
    // on it while the second sees the blue wheel, and a quarter turn swaps the two.
    glm::vec2 centre = screen() * 0.5f, along = glm::vec2(70, 0) * s, across = glm::vec2(0, 70) * s;
    Picture upright = frame();
    EXPECT_GT(at(upright, centre + along).r, 240);
    EXPECT_LT(at(upright, centre + across).r, 40);
    wheel.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    Picture turned = frame();
    EXPECT_LT(at(turned, centre + along).r, 40) << "the spoke turned away";
    EXPECT_GT(at(turned, centre + across).r, 240) << "the spoke stands upright now";
    // A square turned by 90 degrees covers the same area, so the wheel's blue has to show where
    // the spoke was.
    EXPECT_GT(at(turned, centre + along).b, 240) << "the wheel is still there";
}

TEST_P(Drawing, AFadeImageCoversTheScreenByItsAlpha) {
    GameObject& hud = canvas();
    auto fullScreen = [&](const char* name, Color color) -> Image& {
        GameObject& o = uiObject(*engine, name, &hud, {0, 0}, {0, 0}, {0, 0}, {0, 0});
        // With the anchors at opposite corners of the canvas and a size of zero, the image
        // stretches over the whole screen.
        o.getComponent<UiRect>()->anchorMax = {1, 1, 0};
        Image& image = o.addComponent<Image>();
        image.setColor(color);
        return image;
    };
    fullScreen("Backdrop", Color(1.0f));
    Image& fade = fullScreen("Fade", {0, 0, 0, 0});
    for (float alpha : {0.0f, 0.5f, 1.0f}) {
        fade.setColor({0, 0, 0, alpha});
        // Black over white leaves 255 * (1 - alpha): 255, about 127 and 0 for the three values.
        // The fade is created after the backdrop and so lies on top of it.
        EXPECT_NEAR(at(frame(), screen() * 0.5f).luminance(), 255.0f * (1.0f - alpha), 3.0f) << alpha;
    }
}

TEST_P(Drawing, SlidersScrollbarsAndSpritesShowWhatTheyHold) {
    GameObject& hud = canvas();
    GameObject& fuel = uiObject(*engine, "Energy_Bar", &hud, {0.5f, 0.8f}, {0.5f, 0.5f}, {0, 0}, {600, 40});
    fuel.addComponent<Slider>().setValue(0.25f);
    GameObject& list = uiObject(*engine, "Scroll", &hud, {0.9f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 400});
    Scrollbar& bar = list.addComponent<Scrollbar>();
    bar.setSize(0.25f);
    bar.setValue(0.0f);
    GameObject& icon = uiObject(*engine, "Icon", &hud, {0.25f, 0.4f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    icon.addComponent<RawImage>().texture.name = "ads/coach_icon.png";

    Picture p = frame();
    render->saveScreenshot(shotPath("render_widgets"));
    float s = hud.getComponent<Canvas>()->scaleFactor(screen());
    glm::vec2 bar0 = glm::vec2(0.5f, 0.8f) * screen();
    // The bar is 600 units wide, from -300 to 300 about its middle. A quarter fills it up to -150,
    // so -250 is in the filled part and 250 in the empty one.
    Rgb filled = at(p, bar0 + glm::vec2(-250, 0) * s), empty = at(p, bar0 + glm::vec2(250, 0) * s);
    EXPECT_GT(filled.r, 200) << "a quarter of the bar is filled";
    EXPECT_LT(empty.r, 150);
    glm::vec2 list0 = glm::vec2(0.9f, 0.5f) * screen();
    // A handle of size 0.25 on a 400 unit track is 100 long. At value 0 it covers -200 to -100, so
    // the probe at -170 hits it and the one at 170 hits bare track.
    EXPECT_GT(at(p, list0 + glm::vec2(0, -170) * s).luminance(), at(p, list0 + glm::vec2(0, 170) * s).luminance() + 60)
        << "at 0 the handle stands at the bottom";

    std::optional<Picture> picture = Picture::load(KERB_SOURCE_DIR "/content/textures/ads/coach_icon.png");
    ASSERT_TRUE(picture);
    // The file's own middle pixel is the reference for what is drawn. The tolerance leaves room
    // for the scaling to 200 units.
    const std::uint8_t* centre = picture->pixel(picture->width / 2, picture->height / 2);
    Rgb shown = at(p, glm::vec2(0.25f, 0.4f) * screen());
    EXPECT_NEAR(shown.r, centre[0], 12);
    EXPECT_NEAR(shown.g, centre[1], 12);
    EXPECT_NEAR(shown.b, centre[2], 12);
}

TEST_P(Drawing, AdvertisementsAreDrawnOverTheInterface) {
    FrameClock clock;
    AdOverlay ads(clock);
    render->setAdOverlay(&ads);
    camera({0, 2, -5}, {0, 1, 0});
    GameObject& hud = canvas();
    // Stretched over the screen by its anchors, the green backdrop stands in for the game, so the
    // probe above the banner can tell that it is not covered.
    uiObject(*engine, "Backdrop", &hud, {0, 0}, {0, 0}, {0, 0}, {0, 0}).getComponent<UiRect>()->anchorMax = {1, 1, 0};
    engine->find("Backdrop")->addComponent<Image>().setColor({0.1f, 0.6f, 0.1f, 1});

    BannerSlot banner;
    banner.anchor = BannerAnchor::Bottom;
    ads.showBanner(banner, nullptr);
    Picture withBanner = frame();
    EXPECT_GT(at(withBanner, {screen().x * 0.5f, 5}).luminance(), 200) << "a light banner strip at the bottom";
    EXPECT_GT(at(withBanner, screen() * 0.5f).g, 120) << "the game shows above it";

    FullScreenAd interstitial;
    interstitial.closeDelay = 5.0f;
    ads.showFullScreen(interstitial, nullptr, nullptr);
    Picture covered = frame();
    render->saveScreenshot(shotPath("render_interstitial"));
    EXPECT_LT(at(covered, {screen().x * 0.1f, screen().y * 0.2f}).luminance(), 40) << "a dark full-screen panel";
    int bright = 0;  // the "Test ad" title in the middle
    // The position of the letters is not known exactly, so the row is searched for its brightest
    // pixel instead of probing one spot.
    for (float x = screen().x * 0.3f; x < screen().x * 0.7f; x += 1) bright = std::max(bright, at(covered, {x, screen().y * 0.57f}).luminance());
    EXPECT_GT(bright, 200);
    // Nothing under the panel is drawn: a world of many kinds of object costs it no draw call.
    const int panelDraws = render->lastFrame().drawCalls;
    // Five primitives with three materials make 15 different kinds of object, which could not
    // share one draw call if they were drawn.
    for (const char* primitive : {"cube", "cylinder", "sphere", "wedge", "cone"})
        for (const char* material : {"", "office_windows", "glass"})
            object(primitive, {0, 1, 0}, {1, 1, 1}, primitive).getComponent<MeshRenderer>()->material.name = material;
    // A new frame has to run first, as lastFrame() reports on the frame already drawn.
    frame();
    EXPECT_EQ(render->lastFrame().drawCalls, panelDraws);
}

TEST_P(Drawing, ScreenshotsArePngFilesOfTheWindow) {
    TempFolder folder;
    camera({0, 2, -5}, {0, 1, 0});
    frame();
    std::string path = (folder.path() / "shot.png").string();
    ASSERT_TRUE(render->saveScreenshot(path));
    std::optional<Picture> saved = Picture::load(path);
    ASSERT_TRUE(saved);
    // The file has the size of the drawable, in real pixels, which can differ from the window's
    // size on scaled displays.
    EXPECT_EQ(glm::ivec2(saved->width, saved->height), window->drawableSize());
    std::string error;
    // The folder is missing and is not created for the caller: saving returns false and fills in
    // the reason.
    EXPECT_FALSE(render->saveScreenshot((folder.path() / "no such folder" / "shot.png").string(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_P(Drawing, ACityOfThousandsOfObjectsStaysWithinTheDrawCallBudget) {
    camera({0, 30, -40}, {0, 0, 60});
    const char* materials[] = {"", "office_windows", "road", "grass", "glass"};
    const char* primitives[] = {"cube", "cylinder", "sphere", "wedge", "cone", "plane"};
    for (int i = 0; i < 3000; ++i) {
        // A grid of 60 columns and 50 rows, 6 m apart. The whole-number division i / 60 is meant:
        // it gives the row.
        GameObject& o = object("block", {float(i % 60) * 6 - 180, 1, float(i / 60) * 6}, {3, 2 + float(i % 7), 3},
                               primitives[i % 6], {0.4f + float(i % 5) * 0.1f, 0.5f, 0.6f, 1});
        // Because 6 and 5 share no factor, the two cycles run through all 30 pairs of primitive
        // and material. Height and colour vary as well, so objects of one kind still differ from
        // each other.
        o.getComponent<MeshRenderer>()->material.name = materials[i % 5];
    }
    for (int i = 0; i < 100; ++i)
        engine->createObject("walker").addComponent<SkinnedMeshRenderer>().transform().setLocalPosition({float(i), 0, 2});
    frame();
    // Each walker counts as six instances, which makes 3,600 in total. Staying within 300 draw
    // calls is therefore possible only when many instances share a call.
    EXPECT_EQ(render->lastFrame().instances, 3000u + 100u * 6u);
    EXPECT_LE(render->lastFrame().drawCalls, 300);
    EXPECT_GT(render->lastFrame().drawCalls, 0);
}

TEST_P(Drawing, F3ShowsTheFrameTimePanel) {
    Picture before = frame();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F3;
    // The key goes through SDL's queue and is picked up by pollEvents(), the same way a real key
    // press would arrive.
    SDL_PushEvent(&key);
    window->pollEvents();
    EXPECT_TRUE(render->stats().visible());
    Picture after = frame();
    // The expected scale of the panel, never below one half. At 360 pixels high it is exactly 0.5,
    // which puts the probe 120 pixels from the left and 50 below the top.
    float s = std::max(screen().y / 720.0f, 0.5f);
    glm::vec2 inPanel(240 * s, screen().y - 100 * s);  // below and right of its lines
    EXPECT_LT(at(after, inPanel).luminance(), at(before, inPanel).luminance() - 40);
}

TEST_P(Drawing, TheWindowPassesEventsOnAndReportsFocusChanges) {
    std::vector<SDL_Keycode> keys;
    std::vector<bool> focus;
    int keyHandler = window->addEventHandler([&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN) keys.push_back(e.key.keysym.sym);
    });
    window->addFocusHandler([&](bool focused) { focus.push_back(focused); });
    // Takes the event by value, and SDL copies it into its queue, so the one variable can be
    // altered and pushed again.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    push(e);
    e.key.keysym.sym = SDLK_F11;  // the window's own: not passed on
    push(e);
    // Cleared before it changes kind, since the union still holds the key press.
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;  // still away: no second notice
    push(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    EXPECT_TRUE(window->pollEvents());
    EXPECT_EQ(keys, std::vector<SDL_Keycode>{SDLK_a});
    // Three window events give two notices: lost, then gained. The minimise in between does not
    // change the focus state already reported.
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    window->removeHandler(keyHandler);
    e = {};
    e.type = SDL_QUIT;
    push(e);
    // The quit request turns the result of pollEvents() to false, and it can still be asked for
    // afterwards.
    EXPECT_FALSE(window->pollEvents());
    EXPECT_TRUE(window->quitRequested());
}

// Without a display, or with a video driver that has no OpenGL, there is no window: the reason says so
// and points at the headless mode. With nothing set, SDL must not settle for an invisible driver.
TEST(WindowWithoutDisplay, SaysToRunHeadless) {
    // Copies the value into a string, because the pointer from getenv() may stop being valid once
    // the environment is changed.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::optional<std::string> before[] = {saved(names[0]), saved(names[1]), saved(names[2])};
    struct Case {
        const char* driver;   // null: unset
        const char* display;  // null: unset
        const char* reason;
    };
    for (Case c : {Case{"dummy", "", "cannot open a window"}, Case{"x11", ":4242", "no display found"},
                   Case{nullptr, nullptr, "no display found"}}) {
        // Cleared for each case, as SDL could otherwise find a Wayland display and open a window
        // after all.
        unsetenv("WAYLAND_DISPLAY");
        for (auto [name, value] : {std::pair{"SDL_VIDEODRIVER", c.driver}, std::pair{"DISPLAY", c.display}})
            value ? setenv(name, value, 1) : unsetenv(name);
        WindowOpenResult r = Window::open({});
        EXPECT_FALSE(r.window) << (c.driver ? c.driver : "no driver named");
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("--headless"), std::string::npos) << r.error;
    }
    // Puts the environment back for the tests that follow in the same process. A variable that was
    // unset before is unset again, not left empty. The checks above do not return early, so this
    // line is reached even when one fails.
    for (int i = 0; i < 3; ++i) before[i] ? setenv(names[i], before[i]->c_str(), 1) : unsetenv(names[i]);
}

TEST(WindowIcon, IsABusOnAnOpaqueTile) {
    Picture icon = makeWindowIcon(32);
    ASSERT_EQ(icon.width, 32);
    // Index 3 is the alpha value: the tile is opaque in the middle and fully transparent in its
    // corner.
    EXPECT_EQ(icon.pixel(16, 16)[3], 255);
    EXPECT_EQ(icon.pixel(0, 0)[3], 0) << "rounded corners";
    const std::uint8_t* body = icon.pixel(16, 18);
    EXPECT_GT(body[0], 200);
    EXPECT_GT(body[1], 150);
    EXPECT_LT(body[2], 80) << "yellow";
}

// The desktop's SVG icon is the same drawing: its colours are the picture's.
TEST(WindowIcon, TheSvgDrawsTheSameBus) {
    Picture icon = makeWindowIcon(256);
    std::string svg = windowIconSvg();
    // The points have to lie inside evenly coloured areas, since a blended pixel on an edge has a
    // colour the SVG never names.
    for (auto [x, y] : {std::pair{128, 144}, std::pair{20, 128}, std::pair{72, 176}}) {
        const std::uint8_t* p = icon.pixel(x, y);
        char fill[16];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", p[0], p[1], p[2]);
        // The colour may appear anywhere in the SVG text, so this compares the palette of the two
        // drawings and not the position of their shapes.
        EXPECT_NE(svg.find(fill), std::string::npos) << fill << " at " << x << ", " << y << " in\n" << svg;
    }
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
}

}  // namespace
}  // namespace kerb::test
