#pragma once

namespace kerb {

class TypeRegistry;

// AudioSource, AudioListener.
void registerAudioComponents(TypeRegistry& registry);

}  // namespace kerb
