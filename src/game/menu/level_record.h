#pragma once
#include <string>

#include "platform/core/behaviour.h"

namespace kerb {
class StringTable;
class Text;
}

namespace kerb::game {

// The best the player did in one level, on that level's button in the level list: the most stars one
// completion earned (of 3) and the most coins taken in one run. Read from the store whenever the list
// is shown; a level never played shows nothing.
class LevelRecord : public Behaviour<LevelRecord> {
public:
    static constexpr const char* kType = "LevelRecord";
    static void describe(Describe<LevelRecord>& d);

    int level = 1;
    Handle<Text> record;

    void onEnable() override;

    // "★★☆ 4 coins": filled and empty stars, then the coins; empty when both are 0.
    static std::string recordText(const StringTable& strings, int stars, int coins);
};

}  // namespace kerb::game
