#pragma once
#include "platform/core/engine.h"
#include "platform/core/engine_error.h"
#include "platform/store/preference_store.h"

namespace kerb::game {

// The running game's preference store. The app adds one before any scene loads; a component that finds
// none raises an error that the frame loop logs, rather than touching a missing store.
inline PreferenceStore& preferences(const Engine& engine) {
    auto* store = engine.system<PreferenceStore>();
    if (!store) throw EngineError("the engine has no preference store");
    return *store;
}

}  // namespace kerb::game
