#pragma once
#include "platform/store/preference_store.h"

namespace kerb::game {

// The menu's "Sound" switch. Off ("Sound" non-zero) means silent everywhere, always: the listener stays
// paused, whatever a scene, a volume rule or the window's focus asks for, until the switch is turned on.
bool soundOff(const PreferenceStore& store);

// Pauses the listener while the sound is off and unpauses it while it is on.
void applySoundSetting(const PreferenceStore& store);

// Full volume, unless the sound is off.
void restoreListenerVolume(const PreferenceStore& store);

}  // namespace kerb::game
