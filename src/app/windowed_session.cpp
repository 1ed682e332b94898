#include "app/windowed_session.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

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
    RenderQuality& quality = game.engine().system<DisplaySettings>()->quality;
    quality.lowDetail = options.lowDetail;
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
    UiPointerInput pointer(ui, overlay);
    renderer.setAdOverlay(overlay);
    renderer.setPointerInput(&pointer);

    window.addEventHandler([&](const SDL_Event& event) {
        glm::ivec2 size = window.size(), drawable = window.drawableSize();
        input.setWindowSize(glm::vec2(drawable));
        pointer.handle(event, glm::vec2(size), glm::vec2(drawable));
        PlayerInput::route(event, sdlInput, overlay);
    });
    window.addFocusHandler([&](bool focused) { answerFocus(game, focused); });
    RenderQuality shown = quality;
    shown.vsync = windowOptions.vsync;
    if (!screenshot) window.addEventHandler([&](const SDL_Event& event) { rememberWindow(game, window, event); });

    if (options.level > 0) {
        // As the menu does when a level is chosen.
        game.store().writeInt("LevelLoad", options.level);
        game.store().writeInt("SelectedVehicle", options.bus);
        engine.loadScene(1);
    } else {
        engine.loadScene(0);
    }
    std::unique_ptr<Autopilot> autopilot;
    if (options.autopilot && options.level > 0) autopilot = std::make_unique<Autopilot>(engine);
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    int framesLeft = options.frames, framesRun = 0;
    FrameFigures figures;
    Uint64 frameStart = last;
    double owed = 0.0;  // seconds of real time not yet given to a frame
    while (window.pollEvents() && !engine.quitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        float step = std::min(kLongestFrame, float(double(now - last) / ticksPerSecond));
        last = now;
        if (!window.focused() && options.screenshotFile.empty()) {
            SDL_Delay(50);
            continue;
        }
        if (screenshot) step = 1.0f / 60.0f;  // the same picture on every machine
        owed += step;
        double ticks = std::floor(owed * kStepTicksPerSecond + 1e-9);
        if (ticks < 1.0) {
            SDL_Delay(1);
            continue;
        }
        owed = std::max(0.0, owed - ticks / kStepTicksPerSecond);
        step = float(ticks) / float(kStepTicksPerSecond);
        engine.frame(step);
        if (std::optional<std::string> failure = game.takeSceneFailure()) {
            std::fprintf(stderr, "kerbside: a scene cannot be loaded, so there is nothing to show: %s\n", failure->c_str());
            return 2;
        }
        if (autopilot) autopilot->drive();
        PlayerInput::answerEscape(engine, input);
        if (!screenshot) followQuality(game, window, quality, shown);
        Uint64 frameEnd = SDL_GetPerformanceCounter();
        if (!screenshot && quality.frameCap > 0) {
            const double least = 1.0 / double(quality.frameCap), took = double(frameEnd - frameStart) / ticksPerSecond;
            if (took < least) SDL_Delay(Uint32((least - took) * 1000.0));
            frameEnd = SDL_GetPerformanceCounter();
        }
        if (!options.screenshotFile.empty() && ++framesRun > kWarmUpFrames)
            figures.record(double(frameEnd - frameStart) / ticksPerSecond, renderer.lastFrame().drawCalls);
        frameStart = frameEnd;
        if (!options.screenshotFile.empty() && --framesLeft <= 0) {
            std::fprintf(stderr, "kerbside: %s\n", figures.summary().c_str());
            std::string error;
            if (!renderer.saveScreenshot(options.screenshotFile, &error)) {
                std::fprintf(stderr, "kerbside: %s\n", error.c_str());
                return 2;
            }
            std::printf("kerbside: saved %s\n", options.screenshotFile.c_str());
            return 0;
        }
    }
    return 0;
}

}  // namespace kerb::app
