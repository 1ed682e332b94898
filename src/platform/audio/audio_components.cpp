/*
 * Adds the audio source and audio listener component types to the registry it is given.
 */
#include "platform/audio/audio_components.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/type_registry.h"

namespace kerb {

void registerAudioComponents(TypeRegistry& registry) {
    registry.add<AudioSource>();
    registry.add<AudioListener>();
}

}  // namespace kerb
