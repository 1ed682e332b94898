/*
 * Decides who gets the player's presses: the input system, a full-screen advertisement or the
 * level's pause control. route works on each event as it comes, while answerEscape acts on the
 * input state the frame leaves.
 */
#include "app/player_input.h"

#include "game/level/g_manager.h"
#include "platform/ads/ad_overlay.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"

namespace kerb::app {
namespace {

// Motion counts as a press too, so a drag is also kept from the input system behind an
// advertisement.
bool isPress(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONDOWN: return true;
        default: return false;
    }
}

bool isBack(const SDL_Event& e) {
    // Key repeats are ignored, so holding Escape works the control once.
    if (e.type == SDL_KEYDOWN)
        return !e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK);
    return e.type == SDL_CONTROLLERBUTTONDOWN &&
           (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK);
}

}  // namespace

void PlayerInput::route(const SDL_Event& event, SdlInput& input, AdOverlay* ads) {
    if (!ads || !ads->blocksInput() || !isPress(event)) {
        input.handle(event);
        return;
    }
    if (isBack(event)) ads->pressControl();
}

void PlayerInput::answerEscape(Engine& engine, const InputSystem& input) {
    if (!input.escapePressed()) return;
    game::G_manager* level = game::G_manager::Instance().get();
    if (!level) return;
    engine.guard(*level, "Escape", [level] {
        // At most one branch runs, so a single press cannot pause and resume at once; with neither
        // object active nothing happens.
        if (level->levelpause_panel && level->levelpause_panel->activeInHierarchy())
            level->Resume();
        else if (level->gamePlay && level->gamePlay->activeInHierarchy())
            level->Pause();
    });
}

}  // namespace kerb::app
