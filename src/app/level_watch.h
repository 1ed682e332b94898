#pragma once
#include "platform/core/handle.h"

namespace kerb {
class Engine;
}
namespace kerb::game {
class G_manager;
}

namespace kerb::app {

// Reads how the running level is going from the level flow, as a player sees it: completed once the
// reward is paid and the complete panel (or the rate-us panel that replaces it) has come up, failed once
// the failure panel shows (time out, water, empty fuel bar). Counts the stops served.
class LevelWatch {
public:
    enum class Outcome { Running, Completed, Failed };

    // Call after every frame, so that no served stop is missed.
    void observe();

    Outcome outcome() const;
    // Stops served in the running level (a restart starts again from 0).
    int stopsServed() const { return stopsServed_; }
    // Whole seconds on the level's clock, 0 once it has run out.
    int timeLeft() const;

    // Whether `level` has started (its bus is out) and waits behind its objectives panel: only then does
    // dismissing the panel start the clock, as the level start freezes time behind it.
    static bool behindObjectives(const game::G_manager& level);
    // Dismisses the objectives panel as the player does, with its button (so a recorded run keeps the
    // click); straight through the level controller when the panel has no shown button.
    static void dismissObjectives(Engine& engine, game::G_manager& level);

private:
    game::G_manager* level() const;

    Handle<game::G_manager> watched_;
    bool boarding_ = false;
    int stopsServed_ = 0;
};

}  // namespace kerb::app
