/*
 * At the end of a frame, once a level controller and its bus both exist, looks up the level's best
 * run and hands its track to a ghost made from that bus.
 */
#include "app/ghost_spawner.h"

#include "app/best_runs.h"
#include "app/game.h"
#include "app/level_recorder.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/vehicle/ghost_bus.h"
#include "platform/core/engine.h"
#include "platform/store/preference_store.h"

namespace kerb::app {

void GhostSpawner::endFrame() {
    game::G_manager* level = game::G_manager::Instance().get();
    const GameObject* bus = game::G_manager::car().get();
    if (!level || !bus || served_.get() == level) return;
    // Marked before the checks below, so a level without a ghost is not looked up again each
    // frame.
    served_ = level;
    PreferenceStore& store = game_.store();
    if (store.hasKey(game::PrefKeys::Ghosts) && store.readInt(game::PrefKeys::Ghosts) == 0) return;
    std::optional<Replay> best = BestRuns::best(store, store.readInt(game::PrefKeys::LevelLoad), std::nullopt);
    if (!best || best->track.empty()) return;
    game::GhostBus::make(game_.engine(), *bus, std::move(best->track), game_.recorder().levelSeconds());
}

}  // namespace kerb::app
