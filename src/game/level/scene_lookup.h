#pragma once
#include <string>
#include <string_view>

#include "platform/core/engine_error.h"
#include "platform/core/game_object.h"

namespace kerb::game {

// What a scene lookup must find (an object, a component): a missing one is a broken scene, reported as
// an engine error that names what was looked for, instead of a crash.
template <class T>
T& required(T* found, std::string_view what) {
    if (!found) throw EngineError("the scene has no " + std::string(what));
    return *found;
}

}  // namespace kerb::game
