/*
 * Fills a level button's label with the player's best stars and coins each time the component is
 * enabled, reading both from the store and leaving the wording to the string table.
 */
#include "game/menu/level_record.h"

#include <algorithm>

#include "game/level/pref_keys.h"
#include "game/menu/preferences.h"
#include "game/session/strings.h"
#include "game/stops/stop_score.h"
#include "platform/ui/text.h"

namespace kerb::game {
void LevelRecord::describe(Describe<LevelRecord>& d) {
    d.field("level", &LevelRecord::level).field("record", &LevelRecord::record).contract([](const LevelRecord& l, ContractReport& r) {
        if (l.level < 1 || l.level > kLevels) r.violation("LevelRecord level must be 1.." + std::to_string(kLevels));
        if (l.record.id.empty()) r.violation("LevelRecord record is not set");
    });
}

std::string LevelRecord::recordText(const StringTable& strings, int stars, int coins) {
    // Limited before the empty check, so a stored -2 coins with 0 stars counts as no record.
    stars = std::clamp(stars, 0, PrefKeys::kMostStars);
    coins = std::max(coins, 0);
    if (stars == 0 && coins == 0) return "";
    // Only exactly 1 coin takes the singular text; stars with 0 coins use the general one.
    return strings.format(coins == 1 ? "menu.record.one" : "menu.record",
                          {{"stars", StopScore::starText(stars)}, {"coins", std::to_string(coins)}});
}

void LevelRecord::onEnable() {
    Text* label = record.get();
    // Checked before the level number is used to build store keys.
    if (!label || level < 1 || level > kLevels) return;
    PreferenceStore& store = preferences(engine());
    label->text = recordText(strings(engine()), store.readInt(PrefKeys::BestStars(level)), store.readInt(PrefKeys::BestCoins(level)));
}

}  // namespace kerb::game
