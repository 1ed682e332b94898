#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/game.h"
#include "app/windowed_session.h"
#include "platform/core/engine.h"
#include "platform/render/picture.h"
#include "platform/store/temp_folder.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "support/virtual_display.h"

namespace kerb::test {
namespace {

// A gamepad made by SDL itself: it presses its buttons at the frames it is told, as SDL asks it for its
// state while the window's loop takes its events.
struct PadScript {
    struct Press {
        long frame;
        SDL_GameControllerButton button;
    };
    const Engine* engine = nullptr;
    SDL_Joystick* joystick = nullptr;
    std::vector<Press> presses;

    static void update(void* self) {
        auto& s = *static_cast<PadScript*>(self);
        if (!s.joystick || !s.engine) return;
        long now = s.engine->clock().frameCount();
        bool down[SDL_CONTROLLER_BUTTON_MAX] = {};
        for (const Press& p : s.presses) down[p.button] = down[p.button] || (now >= p.frame && now < p.frame + 2);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SDL_JoystickSetVirtualButton(s.joystick, b, down[b]);
    }
};

// The menu in a real window, worked with a virtual gamepad: the D-pad moves the ring, A presses. The
// picture is kept beside the test's build folder (menu_pad_focus.png) for a person to look at.
TEST(PadFocus, TheDpadMovesTheRingThroughTheMenuAndAPressesTheFocusedButton) {
    if (!VirtualDisplay::shared().running()) GTEST_SKIP() << VirtualDisplay::shared().problem();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    TempFolder data;
    std::ostringstream errors;
    auto game = app::Game::create({KERB_SOURCE_DIR "/content", data.path(), true, 1}, errors);
    ASSERT_TRUE(game) << errors.str();

    PadScript script;
    script.engine = &game->engine();
    // The first press shows the ring on CLAIM; right to LATER; A puts the reward off and the main menu
    // comes with the ring on PLAY; down to SETTINGS.
    script.presses = {{20, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                      {30, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                      {40, SDL_CONTROLLER_BUTTON_A},
                      {50, SDL_CONTROLLER_BUTTON_DPAD_DOWN}};
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    pad.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    pad.name = "test pad";
    pad.userdata = &script;
    pad.Update = &PadScript::update;
    int device = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    script.joystick = SDL_JoystickOpen(device);
    ASSERT_TRUE(script.joystick) << SDL_GetError();

    std::string file = KERB_BINARY_DIR "/menu_pad_focus.png";
    int code = app::WindowedSession::run(*game, {false, file, 70, 0, 0});
    const UiFocus& focus = game->engine().system<UiSystem>()->focus();
    const GameObject* focused = focus.current();
    SDL_JoystickClose(script.joystick);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(focus.shown());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->name(), "Settings");

    // The ring is drawn round SETTINGS: yellow along the inside of its edges, none round PLAY above it.
    std::optional<Picture> picture = Picture::load(file);
    ASSERT_TRUE(picture);
    auto ringPixelsRound = [&](const char* name) {
        ScreenRect r = *game->engine().system<UiSystem>()->screenRect(*game->engine().find(name));
        int count = 0;
        const glm::ivec2 lo(r.min), hi(r.max);
        for (int y = lo.y; y < hi.y; ++y)
            for (int x = lo.x; x < hi.x; ++x) {
                if (x >= lo.x + 8 && x < hi.x - 8 && y >= lo.y + 8 && y < hi.y - 8) continue;
                const uint8_t* p = picture->pixel(x, picture->height - 1 - y);
                count += p[0] > 220 && p[1] > 180 && p[2] < 80;
            }
        return count;
    };
    EXPECT_GT(ringPixelsRound("Settings"), 1000);
    EXPECT_EQ(ringPixelsRound("Play"), 0);
}

}  // namespace
}  // namespace kerb::test
