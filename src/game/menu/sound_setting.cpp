/*
 * Turns one stored number into the listener's state: zero leaves it running at full volume,
 * anything else pauses or mutes it.
 */
#include "game/menu/sound_setting.h"

#include "game/level/pref_keys.h"
#include "platform/audio/audio_system.h"

namespace kerb::game {

bool soundOff(const PreferenceStore& store) { return store.readInt(PrefKeys::Sound) != 0; }

void applySoundSetting(const PreferenceStore& store) { AudioSystem::setListenerPaused(soundOff(store)); }

void restoreListenerVolume(const PreferenceStore& store) { AudioSystem::setListenerVolume(soundOff(store) ? 0.0f : 1.0f); }

}  // namespace kerb::game
