/*
 * Activates the level object matching the stored level number, and registers the list with a
 * contract that reports a wrong length, unset entries or levels already active in the scene.
 */
#include "game/level/level_manager.h"

#include "game/level/pref_keys.h"
#include "game/menu/preferences.h"
#include "platform/core/game_object.h"

namespace kerb::game {

void LevelManager::describe(Describe<LevelManager>& d) {
    d.field("Levels", &LevelManager::Levels).contract([](const LevelManager& m, ContractReport& r) {
        if (m.Levels.size() != kLevels)
            r.violation("LevelManager Levels holds " + std::to_string(m.Levels.size()) + " level objects, not " + std::to_string(kLevels));
        // Runs over the actual size, so a list of the wrong length still has its entries checked.
        for (size_t i = 0; i < m.Levels.size(); ++i) {
            const GameObject* level = m.Levels[i].get();
            if (!level)
                r.violation("LevelManager Levels[" + std::to_string(i) + "] is not set");
            else if (level->activeSelf())
                r.violation("LevelManager Levels[" + std::to_string(i) + "] " + level->path() +
                            " must be inactive in the scene; only the chosen level is activated");
        }
    });
}

void LevelManager::awake() {
    // "LevelLoad" comes from the store: anything but a level of the list activates nothing.
    int level = preferences(engine()).readInt(PrefKeys::LevelLoad);
    // Levels count from 1, the list from 0: level 3 activates Levels[2]. The size test keeps a
    // list shorter than kLevels from being indexed past its end.
    if (level >= 1 && level <= kLevels && size_t(level) <= Levels.size())
        Levels[size_t(level - 1)]->setActive(true);
}

}  // namespace kerb::game
