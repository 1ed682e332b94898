/*
 * Drives one real window and one game through a sequence of steps that build on each other: a
 * resize, a switch to full screen from the settings, and a switch back made on the window itself.
 * The store, the window and the wanted and shown qualities carry over from step to step, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>

#include "app/game.h"
#include "app/windowed_session.h"
#include "game/level/pref_keys.h"
#include "platform/render/display_settings.h"
#include "platform/render/window.h"
#include "platform/store/preference_store.h"
#include "platform/store/temp_folder.h"
#include "support/virtual_display.h"

namespace kerb::test {
namespace {

// The window's size as the player leaves it is kept (not a full screen's); the settings page's full
// screen reaches the window, and F11's change of it reaches the store.
TEST(WindowMemory, TheSizeIsKeptAndFullScreenFollowsThePageAndF11) {
    // Opening a window needs a display, so without one the test is skipped with the reason.
    if (!VirtualDisplay::shared().running()) GTEST_SKIP() << VirtualDisplay::shared().problem();
    TempFolder data;
    std::ostringstream errors;
    auto game = app::Game::create({KERB_SOURCE_DIR "/content", data.path(), true, 1}, errors);
    ASSERT_TRUE(game) << errors.str();
    WindowOpenResult opened = Window::open({});
    ASSERT_TRUE(opened.window) << opened.error;
    Window& window = *opened.window;

    SDL_SetWindowSize(window.sdlWindow(), 900, 600);
    // Only the kind of event is filled in. Its size fields stay zero, so the 900 and 600 expected
    // below must come from the window.
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    app::WindowedSession::rememberWindow(*game, window, resized);
    EXPECT_EQ(game->store().readInt(game::PrefKeys::WindowWidth), 900);
    EXPECT_EQ(game->store().readInt(game::PrefKeys::WindowHeight), 600);

    RenderQuality wanted, shown;
    wanted.fullscreen = true;
    // Equal in both, so vsync gives followQuality no difference to act on.
    wanted.vsync = shown.vsync = true;
    app::WindowedSession::followQuality(*game, window, wanted, shown);
    EXPECT_TRUE(window.fullscreen());
    app::WindowedSession::rememberWindow(*game, window, resized);
    EXPECT_EQ(game->store().readInt(game::PrefKeys::WindowWidth), 900) << "a full screen's size is not the window's";

    window.setFullscreen(false);  // as F11 does
    // wanted still asks for full screen here, yet the window's own change must win.
    app::WindowedSession::followQuality(*game, window, wanted, shown);
    EXPECT_FALSE(wanted.fullscreen);
    EXPECT_TRUE(game->store().hasKey(game::PrefKeys::FullScreen));
    EXPECT_EQ(game->store().readInt(game::PrefKeys::FullScreen), 0);
}

}  // namespace
}  // namespace kerb::test
