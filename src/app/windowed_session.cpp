#include "app/windowed_session.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/autopilot.h"
#include "app/frame_figures.h"
#include "app/game.h"
#include "app/player_input.h"
#include "game/level/pref_keys.h"
#include "game/menu/sound_setting.h"
#include "platform/ads/ad_network_hub.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "platform/render/display_settings.h"
#include "platform/input/sdl_input.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_pointer_input.h"
#include "platform/render/window.h"
#include "platform/store/data_folder.h"
#include "platform/store/preference_store.h"
#include "platform/ui/ui_system.h"

namespace kerb::app {
namespace {
// A frame that took longer (a breakpoint, a stall) counts as this long, so the game never leaps.
constexpr float kLongestFrame = 0.1f;
// A screenshot run's figures leave out its first frames: the scene's load and the first uploads.
constexpr int kWarmUpFrames = 10;
// A remembered window smaller than this (a damaged value) is not reopened.
constexpr int kSmallestWindow = 160;
// Frame steps are whole ticks of this many per second (the rest carried to the next frame): at 60 or 30
// frames a second every step is the same, so a recorded run's frames repeat and its file stays small.
constexpr double kStepTicksPerSecond = 240.0;

// The desktop loop naps where it would only spin (in the background, between frames too short to
// step); the browser calls for frames at its own pace, and stops calling for those of a hidden page.
void napInTheBackground(Uint32 milliseconds = 50) {
#ifdef __EMSCRIPTEN__
    (void)milliseconds;
#else
    SDL_Delay(milliseconds);
#endif
}
}  // namespace

void WindowedSession::answerFocus(Game& game, bool focused) {
    // Coming back never unpauses a game whose sound is switched off.
    AudioSystem::setListenerPaused(!focused || game::soundOff(game.store()));
    // Going to the background is when a phone game must have saved everything.
    if (!focused) game.store().flush();
}

void WindowedSession::rememberWindow(Game& game, const Window& window, const SDL_Event& event) {
    // The size of a window, not of the screen it fills, is the one to open with next time.
    if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED || window.fullscreen()) return;
    glm::ivec2 size = window.size();
    if (size.x < kSmallestWindow || size.y < kSmallestWindow) return;
    game.store().writeInt(game::PrefKeys::WindowWidth, size.x);
    game.store().writeInt(game::PrefKeys::WindowHeight, size.y);
}

void WindowedSession::followQuality(Game& game, Window& window, RenderQuality& wanted, RenderQuality& shown) {
    // F11 changes the window itself: the settings page then shows and keeps what the player did.
    if (window.fullscreen() != shown.fullscreen) {
        shown.fullscreen = wanted.fullscreen = window.fullscreen();
        game.store().writeInt(game::PrefKeys::FullScreen, shown.fullscreen ? 1 : 0);
    }
    if (wanted.fullscreen != shown.fullscreen) window.setFullscreen(shown.fullscreen = wanted.fullscreen);
    if (wanted.vsync != shown.vsync) window.setVsync(shown.vsync = wanted.vsync);
}

int WindowedSession::run(Game& game, const Options& options) {
    const bool screenshot = !options.screenshotFile.empty();
    DisplaySettings& display = *game.engine().system<DisplaySettings>();
    RenderQuality& quality = display.quality;
    display.lowDetailAlways = options.lowDetail;
    quality.lowDetail = quality.lowDetail || options.lowDetail;
    WindowOptions windowOptions;
    windowOptions.gles = options.gles;
    // A screenshot run is the render benchmark: a window of the usual size, as fast as it goes.
    windowOptions.vsync = !screenshot && quality.vsync;
    if (!screenshot) {
        windowOptions.fullscreen = quality.fullscreen;
        // The size the player last gave the window (too large for this display, it is made smaller).
        const int width = game.store().readInt(game::PrefKeys::WindowWidth), height = game.store().readInt(game::PrefKeys::WindowHeight);
        if (width >= kSmallestWindow && height >= kSmallestWindow) {
            windowOptions.width = width;
            windowOptions.height = height;
        }
    }
    WindowOpenResult opened = Window::open(windowOptions);
    if (!opened.window) {
        std::fprintf(stderr, "kerbside: %s\n", opened.error.c_str());
        return 2;
    }
    Window& window = game.adoptWindow(std::move(opened.window));
    Engine& engine = game.engine();
    InputSystem& input = *engine.system<InputSystem>();
    SdlInput& sdlInput = *engine.system<SdlInput>();
    sdlInput.openSensors();
    UiSystem& ui = *engine.system<UiSystem>();
    AdNetworkHub* ads = engine.system<AdNetworkHub>();
    AdOverlay* overlay = ads ? &ads->overlay() : nullptr;

    RenderOptions renderOptions;
    renderOptions.contentDir = game.config().contentDir.string();
    renderOptions.screenshotDir = DataFolder::pictures().string();
    RenderSystem& renderer = engine.addSystem(std::make_unique<RenderSystem>(engine, window, renderOptions));
    renderer.setAdOverlay(overlay);

    // What the frames keep between them. In the browser it outlives this call: the page goes on calling
    // for frames after it.
    struct Loop {
        Loop(UiSystem& ui, AdOverlay* overlay, int frames) : pointer(ui, overlay), framesLeft(frames) {}
        UiPointerInput pointer;
        std::unique_ptr<Autopilot> autopilot;
        RenderQuality shown;
        Uint64 last = 0, frameStart = 0;
        int framesLeft, framesRun = 0;
        FrameFigures figures;
        double owed = 0.0;  // seconds of real time not yet given to a frame
    };
    auto loop = std::make_unique<Loop>(ui, overlay, options.frames);
    Loop* l = loop.get();
    renderer.setPointerInput(&l->pointer);
    // The handlers and the frame hold pointers to what the game owns, never to this call's locals.
    Window* w = &window;
    Game* g = &game;
    InputSystem* in = &input;
    SdlInput* sdl = &sdlInput;
    RenderSystem* r = &renderer;
    RenderQuality* q = &quality;
    window.addEventHandler([w, l, in, sdl, overlay](const SDL_Event& event) {
        glm::ivec2 size = w->size(), drawable = w->drawableSize();
        in->setWindowSize(glm::vec2(drawable));
        l->pointer.handle(event, glm::vec2(size), glm::vec2(drawable));
        PlayerInput::route(event, *sdl, overlay);
    });
    window.addFocusHandler([g](bool focused) { answerFocus(*g, focused); });
    l->shown = quality;
    l->shown.vsync = windowOptions.vsync;
    if (!screenshot) window.addEventHandler([g, w](const SDL_Event& event) { rememberWindow(*g, *w, event); });

    if (options.level > 0) {
        // As the menu does when a level is chosen.
        game.store().writeInt("LevelLoad", options.level);
        game.store().writeInt("SelectedVehicle", options.bus);
        engine.loadScene(1);
    } else {
        engine.loadScene(0);
    }
    if (options.autopilot && options.level > 0) l->autopilot = std::make_unique<Autopilot>(engine);
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    l->last = l->frameStart = SDL_GetPerformanceCounter();
    // One frame; the exit status once the session is over.
    auto frame = [=, options = options]() -> std::optional<int> {
        Engine& running = g->engine();
        if (!w->pollEvents() || running.quitRequested()) return 0;
        Uint64 now = SDL_GetPerformanceCounter();
        float step = std::min(kLongestFrame, float(double(now - l->last) / ticksPerSecond));
        l->last = now;
        if (!w->focused() && !screenshot) {
            napInTheBackground();
            return std::nullopt;
        }
        if (screenshot) step = 1.0f / 60.0f;  // the same picture on every machine
        l->owed += step;
        double ticks = std::floor(l->owed * kStepTicksPerSecond + 1e-9);
        if (ticks < 1.0) {
            napInTheBackground(1);
            return std::nullopt;
        }
        l->owed = std::max(0.0, l->owed - ticks / kStepTicksPerSecond);
        step = float(ticks) / float(kStepTicksPerSecond);
        running.frame(step);
        if (std::optional<std::string> failure = g->takeSceneFailure()) {
            std::fprintf(stderr, "kerbside: a scene cannot be loaded, so there is nothing to show: %s\n", failure->c_str());
            return 2;
        }
        if (l->autopilot) l->autopilot->drive();
        PlayerInput::answerEscape(running, *in);
        if (!screenshot) followQuality(*g, *w, *q, l->shown);
        Uint64 frameEnd = SDL_GetPerformanceCounter();
        if (!screenshot && q->frameCap > 0) {
            const double least = 1.0 / double(q->frameCap), took = double(frameEnd - l->frameStart) / ticksPerSecond;
            if (took < least) napInTheBackground(Uint32((least - took) * 1000.0));
            frameEnd = SDL_GetPerformanceCounter();
        }
        if (screenshot && ++l->framesRun > kWarmUpFrames)
            l->figures.record(double(frameEnd - l->frameStart) / ticksPerSecond, r->lastFrame().drawCalls);
        l->frameStart = frameEnd;
        if (screenshot && --l->framesLeft <= 0) {
            std::fprintf(stderr, "kerbside: %s\n", l->figures.summary().c_str());
            std::string error;
            if (!r->saveScreenshot(options.screenshotFile, &error)) {
                std::fprintf(stderr, "kerbside: %s\n", error.c_str());
                return 2;
            }
            std::printf("kerbside: saved %s\n", options.screenshotFile.c_str());
            return 0;
        }
        return std::nullopt;
    };
#ifdef __EMSCRIPTEN__
    // The browser calls for each frame at its display's pace; the loop lives as long as the page.
    loop.release();
    auto* frames = new std::function<std::optional<int>()>(frame);
    emscripten_set_main_loop_arg([](void* f) { (*static_cast<std::function<std::optional<int>()>*>(f))(); }, frames, 0, true);
    return 0;
#else
    for (;;)
        if (std::optional<int> status = frame()) return *status;
#endif
}

}  // namespace kerb::app
