/*
 * Checks whether key events reach the game or a full-screen advertisement lying over it. Made-up
 * SDL key events are routed with both the game's SDL input and the advertisement overlay, and an
 * engine frame is run before the game's input state is read. The overlay's end callback stores how
 * the advertisement ended, for the test to compare.
 */
#include <gtest/gtest.h>

#include "app/player_input.h"
#include "game_session.h"
#include "platform/ads/ad_network_hub.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"

namespace kerb::app {
namespace {

SDL_Event key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}

// The window's events while a full-screen advertisement comes and goes.
class PlayerInputTest : public ::testing::Test {
protected:
    PlayerInputTest() : engine(session.game->engine()), input(*engine.system<InputSystem>()) {
        AdNetworkHub* hub = engine.system<AdNetworkHub>();
        EXPECT_TRUE(hub);
        ads = &hub->overlay();
    }
    void send(Uint32 type, SDL_Scancode code) { PlayerInput::route(key(type, code), *engine.system<SdlInput>(), ads); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
    }
    void showAd() {
        FullScreenAd ad;
        ad.closeDelay = 2.0f;
        ASSERT_TRUE(ads->showFullScreen(ad, [this](FullScreenEnd how) { ended = how; }, nullptr));
    }

    // Declared before the references below, because members are built in this order and engine and
    // input are bound from it.
    test::GameSession session;
    Engine& engine;
    InputSystem& input;
    AdOverlay* ads = nullptr;
    std::optional<FullScreenEnd> ended;
};

TEST_F(PlayerInputTest, AKeyLetGoBehindAnAdvertisementIsNotHeldWhenItHasGone) {
    send(SDL_KEYDOWN, SDL_SCANCODE_W);
    frames(1);
    ASSERT_TRUE(input.keyHeld(Key::W));
    showAd();
    // The release has to reach the game even with the advertisement up, or W would stay held after
    // it.
    send(SDL_KEYUP, SDL_SCANCODE_W);
    send(SDL_KEYDOWN, SDL_SCANCODE_S);  // a press is the advertisement's, not the bus's
    frames(1);
    EXPECT_FALSE(input.keyHeld(Key::W));
    EXPECT_FALSE(input.keyHeld(Key::S));
    EXPECT_EQ(input.axis("Vertical"), 0.0f);
}

TEST_F(PlayerInputTest, EscapeOrTheBackKeyClosesAnAdvertisementOnceItsCloseControlShows) {
    for (SDL_Scancode back : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        SCOPED_TRACE(back);
        // Cleared so that the second key cannot pass on the end reported for the first.
        ended.reset();
        showAd();
        send(SDL_KEYDOWN, back);
        frames(1);
        EXPECT_TRUE(ads->blocksInput()) << "no close control yet";
        EXPECT_FALSE(input.escapePressed()) << "the game beneath does not hear it";
        // 120 frames of 1/60 s make up the 2 s close delay; with the frame above, 121 have run
        // before the second press.
        frames(120);
        send(SDL_KEYDOWN, back);
        send(SDL_KEYUP, back);
        frames(1);
        EXPECT_FALSE(ads->blocksInput());
        EXPECT_EQ(ended, FullScreenEnd::Closed);
        EXPECT_FALSE(input.escapePressed()) << "the press closed the advertisement, and nothing else";
    }
}

}  // namespace
}  // namespace kerb::app
