#pragma once
#include "platform/input/input_system.h"
#include "platform/store/preference_store.h"

namespace kerb::game {

// The controls the player set on the settings page, between the store and the input: the keys' steering
// speed and curve, the tilt's sensitivity, dead zone and calibrated rest, and the key and pad bindings.
// What was never stored is the input's default.
void applyControlSettings(const PreferenceStore& store, InputSystem& input);

// Binds `key` (Key::Count: none) to `action` in `slot`, or `button` to `action`, and stores every
// binding, since the key or button is taken from the action that had it.
void storeKeyBinding(PreferenceStore& store, InputSystem& input, Action action, int slot, Key key);
void storePadBinding(PreferenceStore& store, InputSystem& input, Action action, PadButton button);

// The device's lean now, as "TiltRest" stores it: tenths of a degree.
int tiltRestNow(const InputSystem& input);

}  // namespace kerb::game
