#pragma once
#include <vector>

#include "platform/core/behaviour.h"

namespace kerb {

// A pressable control. A click (press and release on it, see UiSystem) runs every entry of `onClick`
// while the button is active and interactable. Keys and a gamepad reach it through the focus (UiFocus)
// unless it is not `focusable` (controls that are held, not clicked); a `back` button is what Escape or
// the gamepad's B presses while it shows. Its scene contract checks that every entry names an
// existing object, component and operation, with an argument exactly when the operation takes one.
class Button : public Behaviour<Button> {
public:
    static constexpr const char* kType = "Button";
    static void describe(Describe<Button>& d);

    bool interactable = true;
    bool focusable = true;
    bool back = false;
    std::vector<ControlCall> onClick;

    // Whether the pointer may press this button now: active in hierarchy, enabled and interactable.
    bool pressable() const;

    // Runs every entry in order, whatever the button's state. An entry whose object, component or
    // operation is missing, or whose operation raises an EngineError, does not stop the others; once all
    // ran, one EngineError names every failed entry.
    void click();
};

}  // namespace kerb
