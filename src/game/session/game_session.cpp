/*
 * Fetches the game's state from whichever engine session is current.
 */
#include "game/session/game_session.h"

#include "platform/core/session_state.h"

namespace kerb::game {

GameSession& GameSession::current() { return currentSession().get<GameSession>(); }

}  // namespace kerb::game
