#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_events.h>
#include <glm/vec2.hpp>

struct SDL_Window;

namespace kerb {

struct WindowOptions {
    std::string title = "Kerbside";
    int width = 1280;
    int height = 720;
    bool gles = false;  // OpenGL ES 3.0, as on a phone, instead of desktop OpenGL 3.3 core
    bool vsync = true;
    bool fullscreen = false;
};

class Window;

// What Window::open gives: a window, or the reason there is none.
struct WindowOpenResult {
    std::unique_ptr<Window> window;
    std::string error;  // for the player: what failed, and that --headless runs without a window
};

// The game's window with its OpenGL context (SDL2). Resizable; F11 switches between a window and the
// whole screen. pollEvents() hands every keyboard, mouse, touch, gamepad and window event to the
// registered handlers (the input system, the interface's pointer input) and tells the focus handlers
// when the window loses or regains the focus (or is minimised and restored), which is when a phone game
// goes to the background and comes back. Only one window at a time.
class Window {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;
    using FocusHandler = std::function<void(bool focused)>;

    static WindowOpenResult open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending events. False once the player asked to close the window.
    bool pollEvents();
    bool quitRequested() const { return quitRequested_; }

    int addEventHandler(EventHandler handler);
    int addFocusHandler(FocusHandler handler);
    void removeHandler(int id);
    bool focused() const { return focused_; }

    void swapBuffers();
    // Whether buffer swaps wait for the display.
    void setVsync(bool on);
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    glm::ivec2 size() const;          // in the window system's coordinates (mouse positions)
    glm::ivec2 drawableSize() const;  // in pixels (drawing, the interface)

    bool gles() const { return gles_; }
    // The first line of every shader: the GLSL version of this context (and ES precision).
    const std::string& shaderHeader() const { return shaderHeader_; }
    // "OpenGL 3.3 core, llvmpipe (...)": what the context turned out to be.
    const std::string& description() const { return description_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    void setFocused(bool focused);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool quitRequested_ = false;
    bool focused_ = true;
    std::string shaderHeader_;
    std::string description_;
    struct Handler {
        int id;
        EventHandler onEvent;
        FocusHandler onFocus;
    };
    std::vector<Handler> handlers_;
    int nextId_ = 1;
};

}  // namespace kerb
