/*
 * Counts a coin once and raises the level's stored best when the running total beats it.
 */
#include "game/level/coin_pickup.h"

#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/preferences.h"
#include "platform/core/engine.h"

namespace kerb::game {

void CoinPickup::describe(Describe<CoinPickup>&) {}

void CoinPickup::onTriggerEnter(Component& other) {
    if (taken_ || !other.gameObject().compareTag("PlayerBody")) return;
    G_manager* level = G_manager::Instance().get();
    if (!level) return;
    taken_ = true;
    ++level->coins;
    PreferenceStore& store = preferences(engine());
    // The stored level number picks the key, so it is range-checked first; outside 1 to kLevels
    // the coin still counts for the level.
    int n = store.readInt(PrefKeys::LevelLoad);
    if (n >= 1 && n <= kLevels && level->coins > store.readInt(PrefKeys::BestCoins(n)))
        store.writeInt(PrefKeys::BestCoins(n), level->coins);
    engine().destroy(gameObject());
}

}  // namespace kerb::game
