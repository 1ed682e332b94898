/*
 * Moves control settings between the preference store and the input system, converting stored
 * integers to the units the input takes. Loading starts from the default bindings and overrides
 * those with a stored entry. Changing a binding goes the other way: the input is updated first,
 * then its whole set of bindings is written back.
 */
#include "game/menu/control_settings.h"

#include <algorithm>
#include <cmath>

#include "game/level/pref_keys.h"

namespace kerb::game {
namespace {

void storeBindings(PreferenceStore& store, const InputSystem& input) {
    for (int a = 0; a < int(Action::Count); ++a) {
        const Action action = Action(a);
        for (int slot = 0; slot < InputSystem::kKeySlots; ++slot) {
            Key key = input.keyBinding(action, slot);
            // 0 records a slot left empty on purpose; a missing entry means the default instead.
            store.writeInt(PrefKeys::KeyBinding(actionName(action), slot), key == Key::Count ? 0 : keyCode(key));
        }
        PadButton button = input.padBinding(action);
        // Shifted by one to keep 0 free for no button: button 0 is stored as 1.
        store.writeInt(PrefKeys::PadBinding(actionName(action)), button == PadButton::Count ? 0 : int(button) + 1);
    }
}

}  // namespace

void applyControlSettings(const PreferenceStore& store, InputSystem& input) {
    // The fallback serves only a missing entry; a stored 0 is used as 0.
    auto value = [&](std::string_view key, int absent) { return store.hasKey(key) ? store.readInt(key) : absent; };
    input.setSteering({float(value(PrefKeys::SteerSensitivity, 100)) / 100.0f, float(value(PrefKeys::SteerCurve, 2))});
    // Percent and tenths become plain units: a sensitivity of 150 gives 1.5, a rest of -125 gives
    // -12.5 degrees.
    input.setTiltSettings({.deadZoneDegrees = float(value(PrefKeys::TiltDeadZone, 3)),
                           .sensitivity = float(value(PrefKeys::TiltSensitivity, 100)) / 100.0f,
                           .restDegrees = float(value(PrefKeys::TiltRest, 0)) / 10.0f});
    // The bindings are stored all together (storeBindings), so they hold no key twice.
    input.resetBindings();
    for (int a = 0; a < int(Action::Count); ++a) {
        const Action action = Action(a);
        for (int slot = 0; slot < InputSystem::kKeySlots; ++slot) {
            const std::string key = PrefKeys::KeyBinding(actionName(action), slot);
            if (!store.hasKey(key)) continue;
            const int code = store.readInt(key);
            input.setKeyBinding(action, slot, code == 0 ? Key::Count : keyOfCode(code));
        }
        const std::string pad = PrefKeys::PadBinding(actionName(action));
        if (!store.hasKey(pad)) continue;
        const int button = store.readInt(pad);
        // Undoes the shift, 1 becoming button 0. Numbers outside 1 to PadButton::Count leave the
        // action without a button, so the cast stays in range.
        input.setPadBinding(action, button <= 0 || button > int(PadButton::Count) ? PadButton::Count : PadButton(button - 1));
    }
}

void storeKeyBinding(PreferenceStore& store, InputSystem& input, Action action, int slot, Key key) {
    // Must come before storing, because storeBindings reads the bindings back from the input.
    input.setKeyBinding(action, slot, key);
    storeBindings(store, input);
}

void storePadBinding(PreferenceStore& store, InputSystem& input, Action action, PadButton button) {
    input.setPadBinding(action, button);
    storeBindings(store, input);
}

// A lean of 12.34 degrees gives 123, which loads as 12.3; the clamp keeps results within -900 to
// 900.
int tiltRestNow(const InputSystem& input) { return int(std::lround(std::clamp(input.leanDegrees(), -90.0f, 90.0f) * 10.0f)); }

}  // namespace kerb::game
