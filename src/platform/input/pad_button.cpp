/*
 * Names gamepad buttons and finds them by name through one array indexed by the enum, whose order
 * the names must follow.
 */
#include "platform/input/pad_button.h"

#include <iterator>

namespace kerb {
namespace {

constexpr std::string_view kNames[] = {"A",         "B",          "X",            "Y",           "Back",
                                       "Guide",     "Start",      "LeftStick",    "RightStick",  "LeftShoulder",
                                       "RightShoulder", "DpadUp", "DpadDown",     "DpadLeft",    "DpadRight"};
// This checks the number of names, not their order: two swapped entries would still compile and
// give buttons each other's names.
static_assert(std::size(kNames) == size_t(PadButton::Count));

}  // namespace

std::string_view padButtonName(PadButton button) { return button == PadButton::Count ? "" : kNames[size_t(button)]; }

std::optional<PadButton> padButtonNamed(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return PadButton(i);
    return std::nullopt;
}

}  // namespace kerb
