#pragma once

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"

namespace kerb::game {
class G_manager;
}

namespace kerb::app {

class Game;

// Puts the ghost of a level's best run (BestRuns) beside the bus once the level's bus is out, unless the
// "Ghosts" setting is 0 (never set, ghosts are shown). One per start of a level.
class GhostSpawner : public EngineSystem {
public:
    explicit GhostSpawner(Game& game) : game_(game) {}
    void endFrame() override;

private:
    Game& game_;
    Handle<game::G_manager> served_;  // the level whose ghost was looked for
};

}  // namespace kerb::app
