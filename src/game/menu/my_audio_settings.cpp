/*
 * Loads the two stored sound switches into the session while the listener is muted, then restores
 * its volume. The toggles go the other way: they write to the store and leave the session's
 * switches alone.
 */
#include "game/menu/my_audio_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/level/pref_keys.h"
#include "game/menu/preferences.h"
#include "game/menu/sound_setting.h"
#include "platform/audio/audio_system.h"

namespace kerb::game {
namespace {

// A switch at 1 gives 0 and one at 0 gives 1. An odd value such as 5 gives -4, which also counts
// as off.
int toggleSave(std::string_view key, int current) {
    PreferenceStore& store = preferences(Engine::current());
    // A stored switch is outside input: 1 minus the lowest int would overflow, so the result is clamped.
    int64_t flipped = int64_t{1} - current;
    store.writeInt(key, int(std::min<int64_t>(flipped, std::numeric_limits<int>::max())));
    store.flush();
    return store.readInt(key);
}

}  // namespace

void MyAudioSettings::awake() {
    AudioSystem::setListenerVolume(0.0f);
    PreferenceStore& store = preferences(engine());
    // Without a stored key the session keeps the value it already has.
    if (store.hasKey(PrefKeys::SFX)) soundEffects() = store.readInt(PrefKeys::SFX);
    if (store.hasKey(PrefKeys::BackgroundSound)) background() = store.readInt(PrefKeys::BackgroundSound);
    restoreListenerVolume(store);
}

int MyAudioSettings::ToggleSaveSoundEffectsSettings() { return toggleSave(PrefKeys::SFX, soundEffects()); }

int MyAudioSettings::ToggleSaveBackgroundSoundSettings() { return toggleSave(PrefKeys::BackgroundSound, background()); }

}  // namespace kerb::game
