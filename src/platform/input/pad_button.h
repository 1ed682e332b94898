#pragma once
#include <optional>
#include <string_view>

namespace kerb {

// A gamepad's buttons and axes, numbered as SDL numbers them for a standard (Xbox-style) layout.
enum class PadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count  // none
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
// "DpadUp", "DpadDown", "DpadLeft", "DpadRight".
std::string_view padButtonName(PadButton button);
std::optional<PadButton> padButtonNamed(std::string_view name);

}  // namespace kerb
