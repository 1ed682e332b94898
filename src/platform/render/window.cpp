/*
 * Opens the SDL window with its OpenGL context and runs its event pump. open starts the
 * subsystems, creates window and context, checks what the driver gave and fits the size to its
 * limits; it returns either a window or an error text. Afterwards pollEvents drains the queue,
 * tracks focus and quit requests, and hands events to the registered handlers. Event and focus
 * handlers share one list and one run of ids.
 */
#include "platform/render/window.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "platform/core/log.h"
#include "platform/render/gl.h"
#include "platform/render/window_icon.h"
#include "platform/render/window_limits.h"

namespace kerb {
namespace {

// SDL counts the starts of each subsystem, so the same mask is used to start and to quit them.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
const char* const kHeadlessHint = "; run with --headless to play without a window";

void setIcon(SDL_Window* window) {
    Picture icon = makeWindowIcon(32);
    // The surface refers to the icon's pixels without copying them, so icon must outlive it. The
    // pitch is in bytes: 32 pixels of 4 bytes make 128.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;  // a window without an icon is still a window
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// A driver that shows nothing, which SDL settled for because it found no display.
bool fallbackDriver(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    // With "dummy" in use, a hint of "dummy" in any letter case means it was wanted and gives
    // false; no hint, or a different one, gives true.
    return invisible && !(asked && SDL_strcasecmp(asked, driver) == 0);
}

// glGetString may return null, from which a std::string must not be built.
std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "?";
}

}  // namespace

WindowOpenResult Window::open(const WindowOptions& options) {
    WindowOpenResult result;
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        result.error = std::string("no display found (") + SDL_GetError() + ")" + kHeadlessHint;
        return result;
    }
    // With no display to reach, SDL settles for its invisible offscreen driver: the game would then run
    // unseen, for ever. Only a driver asked for by name (SDL_VIDEODRIVER) is taken as meant.
    if (fallbackDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(kSubsystems);
        result.error = std::string("no display found") + kHeadlessHint;
        return result;
    }
    // Gamepad and sensor events come through the window's event pump; a machine without them still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);

    // From here on an early return destroys w, and its destructor releases whatever exists by
    // then, the subsystems included. The returns above come before that and do their own tidying.
    std::unique_ptr<Window> w(new Window);
    w->gles_ = options.gles;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both. The reset drops values left by an earlier open.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    if (!options.gles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const char* api = options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    const glm::ivec2 requested(options.width, options.height);
    WindowLimits limits;
    // If the display cannot be queried, limits.display keeps its initial value.
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0) limits.display = {usable.w, usable.h};
    glm::ivec2 size = limits.clamp(requested);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                  size.y, flags);
    if (!w->window_) {
        result.error = std::string("cannot open a window for ") + api + " (" + SDL_GetError() + ")" + kHeadlessHint;
        return result;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        result.error = std::string("no usable ") + api + " context (" + SDL_GetError() + ")" + kHeadlessHint;
        return result;
    }
    // The version queries and the glGet calls below need a current context.
    SDL_GL_MakeCurrent(w->window_, w->context_);
#ifdef __EMSCRIPTEN__
    bool desktop = false;  // WebGL 2 is OpenGL ES 3.0
    int version = 30;
#else
    bool desktop = epoxy_is_desktop_gl();
    int version = epoxy_gl_version();
#endif
    // Versions count as ten times major plus minor, so 3.3 is 33. The first test is true when the
    // kind is wrong: a desktop context when ES was asked for, or the reverse.
    if (desktop == options.gles || version < (options.gles ? 30 : 33)) {
        result.error = std::string("no usable ") + api + " context (the driver gave " + glString(GL_VERSION) + ")" + kHeadlessHint;
        return result;
    }
    // The driver's limits are known only once it runs: a window past them shrinks before the first frame.
    GLint viewport[2] = {0, 0}, texture = 0, renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // Takes the smallest limit that was reported: 16384, 16384, 8192 and 8192 give 8192. The
    // variables start at 0, so a query that wrote nothing is skipped and does not shrink the
    // window to nothing.
    for (GLint limit : {viewport[0], viewport[1], texture, renderbuffer})
        if (limit > 0) limits.driver = limits.driver > 0 ? std::min(limits.driver, int(limit)) : int(limit);
    glm::ivec2 fits = limits.clamp(requested);
    if (fits != glm::max(requested, glm::ivec2(1))) {
        Log::line("window " + std::to_string(requested.x) + "x" + std::to_string(requested.y) +
                  " is larger than the display or the driver takes; opened at " + std::to_string(fits.x) + "x" +
                  std::to_string(fits.y));
        // The window already has the size that suits the display, so it is resized only when the
        // driver's limits changed the result.
        if (fits != size) SDL_SetWindowSize(w->window_, fits.x, fits.y);
    }
    // GLSL wants the version line before anything else. ES has no default precision for
    // sampler2DShadow, nor for floats in a fragment shader, so both are declared here for every
    // shader.
    w->shaderHeader_ = options.gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                                    : "#version 330 core\n";
    w->description_ = std::string(api) + ": " + glString(GL_VERSION) + ", " + glString(GL_RENDERER);
    // The swap interval belongs to the current context, so this has to come after the context was
    // made current.
    w->setVsync(options.vsync);
    setIcon(w->window_);
    result.window = std::move(w);
    return result;
}

// The context goes before the window it was made for, and the subsystems last. The checks matter
// when open fails halfway, with one or both still null.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    SDL_QuitSubSystem(kSubsystems);
}

// Empties the whole queue in one call. A quit request is remembered, so every later call returns
// false as well, and the remaining events are still delivered. For a focus change the focus
// handlers run before the event handlers see the same event.
bool Window::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quitRequested_ = true;
        if (e.type == SDL_WINDOWEVENT) {
#ifdef __EMSCRIPTEN__
            // A page pauses while it is hidden (another tab, the phone's home screen) and resumes when it
            // shows again; the canvas's keyboard focus comes and goes with every tap beside it.
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN) setFocused(false);
            if (e.window.event == SDL_WINDOWEVENT_SHOWN) setFocused(true);
#else
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                setFocused(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setFocused(true);
#endif
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
            // Holding the key sends repeats, which would flip the mode back and forth. The
            // continue keeps repeats and first press alike from the handlers.
            if (!e.key.repeat) setFullscreen(!fullscreen());
            continue;
        }
        // A copy: a handler may add or remove handlers.
        std::vector<Handler> handlers = handlers_;
        for (const Handler& h : handlers)
            if (h.onEvent) h.onEvent(e);
    }
    return !quitRequested_;
}

// The id comes from the counter that addFocusHandler also uses, so removeHandler can take either
// kind without being told which.
int Window::addEventHandler(EventHandler handler) {
    handlers_.push_back({nextId_, std::move(handler), nullptr});
    return nextId_++;
}

int Window::addFocusHandler(FocusHandler handler) {
    handlers_.push_back({nextId_, nullptr, std::move(handler)});
    return nextId_++;
}

// An id that is not in the list removes nothing. A handler removed during a dispatch may still get
// the current event, because the dispatch runs over a copy.
void Window::removeHandler(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

// Only a change is passed on: minimising can bring both a minimised and a focus-lost event, and
// the handlers hear of it once.
void Window::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Log::line(focused ? "window regained the focus" : "window lost the focus");
    // Copied so that a handler may add or remove handlers while the loop runs.
    std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers)
        if (h.onFocus) h.onFocus(focused);
}

void Window::swapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::setVsync(bool on) {
    // Adaptive sync where the driver has it, plain sync otherwise.
    if (on && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!on) SDL_GL_SetSwapInterval(0);
}

void Window::setFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

// The desktop flag includes the plain fullscreen bit, so the test is true for either kind of full
// screen.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

glm::ivec2 Window::size() const {
    glm::ivec2 s;
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

// In pixels, where size is in window coordinates: on a display with a scale of 2, an 800x600
// window can have a 1600x1200 drawable.
glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s;
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

}  // namespace kerb
