#pragma once
#include "platform/core/engine.h"
#include "platform/core/string_table.h"

namespace kerb::game {

// The running game's texts (content/strings). A run without them (a test's bare engine) reads every key
// as itself.
inline const StringTable& strings(const Engine& engine) {
    static const StringTable none;
    const StringTable* table = engine.system<StringTable>();
    return table ? *table : none;
}

}  // namespace kerb::game
