#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

// Marks where the player hears from (the main camera): clips played at a world point are panned and
// attenuated by their offset from the first active listener. The global volume and pause are on
// AudioSystem.
class AudioListener : public Behaviour<AudioListener> {
public:
    static constexpr const char* kType = "AudioListener";
};

}  // namespace kerb
