#pragma once
#include "game/session/game_session.h"
#include "platform/content/settings.h"

namespace kerb::game {

// The advertising identifiers of the game's settings, filled when the game starts. The adapters and the
// native panels take them as the defaults of their identifier fields, so a scene names an identifier only
// where it differs from the settings (or sets it empty to load nothing of that kind). They live in the
// GameSession.
struct AdSettings {
    static Settings::Ads& ads() { return GameSession::current().ads; }
};

}  // namespace kerb::game
