#pragma once
#include <glm/vec3.hpp>

#include "platform/core/handle.h"

namespace kerb {

class AudioSource;
struct AudioClip;

// One sound being played: a source's own clip, a one-shot on a source, or a clip at a world point.
struct AudioVoice {
    enum Kind { SourceClip, OneShot, AtPoint };

    Kind kind = SourceClip;
    Handle<AudioSource> source;  // empty for a clip at a point
    const AudioClip* clip = nullptr;
    double time = 0.0;           // seconds into the clip
    float volumeScale = 1.0f;    // one-shot and point volume
    glm::vec3 position{0.0f};    // a clip at a point
    bool paused = false;         // paused by its source
    float gain = 0.0f;           // what the backend was last given, listener volume included
    float pan = 0.0f;
    int channel = -1;
};

}  // namespace kerb
