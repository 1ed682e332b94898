#pragma once
#include <SDL2/SDL_events.h>

namespace kerb {
class AdOverlay;
class Engine;
class InputSystem;
class SdlInput;
}  // namespace kerb

namespace kerb::app {

// The player's keys and buttons as the window takes them. The window loop and scripted sessions both
// go through here, so a script presses keys exactly as a player does.
class PlayerInput {
public:
    // Hands one window event to the game. While a full-screen advertisement is up its presses are the
    // advertisement's: Escape, the back key or the gamepad's B or Back work its close (or skip) control
    // once that shows, and every other press is dropped. Releases, and whatever is not a press, always
    // reach the input system, so no key or button is still held when the advertisement has gone.
    static void route(const SDL_Event& event, SdlInput& input, AdOverlay* ads);

    // Escape in a level works the pause button, and again the resume button, as a phone's back button
    // would; the menu answers Escape itself, with its quit dialog. Called after each frame.
    static void answerEscape(Engine& engine, const InputSystem& input);
};

}  // namespace kerb::app
