#pragma once
#include <string>

union SDL_Event;

namespace kerb {
class Window;
struct RenderQuality;
}  // namespace kerb

namespace kerb::app {

class Game;

// The game in a window: the menu first, the player's keyboard, mouse, touch and gamepad, sound, and a
// frame loop paced by the display. Losing the window's focus pauses the game the way a phone app going
// to the background is paused (no frames, sound paused); regaining it resumes. A screenshot run ends with
// one line of frame figures on stderr (rate, 99th percentile, longest frame, draw calls), the render
// benchmark's reading.
class WindowedSession {
public:
    struct Options {
        bool gles = false;
        std::string screenshotFile;  // when set: render `frames` frames, save them as a PNG and quit
        int frames = 60;
        int level = 0;  // 1..12: start in that level with `bus` instead of the menu
        int bus = 0;
        bool autopilot = false;  // with `level`: the autopilot drives, to watch a level played through
        bool lowDetail = false;  // draw with less detail (RenderQuality::lowDetail), for weak devices
    };
    // The exit status: 0 after the player quit (or the screenshot was saved), 2 when there is no window.
    static int run(Game& game, const Options& options);

    // Losing the focus pauses the sound and saves the store; regaining it resumes the sound, unless the
    // player has switched it off.
    static void answerFocus(Game& game, bool focused);

    // Keeps the window's size in the store whenever the player resizes it (not while full screen).
    static void rememberWindow(Game& game, const Window& window, const SDL_Event& event);
    // Brings the window to the full screen and display pacing the player `wanted` (the settings page);
    // `shown` is what the window has. A change made with F11 is stored as the player's choice.
    static void followQuality(Game& game, Window& window, RenderQuality& wanted, RenderQuality& shown);
};

}  // namespace kerb::app
