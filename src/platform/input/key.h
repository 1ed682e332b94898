#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace kerb {

// The keys the game reads and the player can bind. Keys are by position (scancode), so WASD stays WASD on
// any layout.
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right, Space, Escape, Enter, Tab, Backspace,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Count
};

// Every key's name ("W", "Up", "Space", "Escape", "Enter", "LeftShift", "7" ...), the one list that scripts,
// saved bindings and the settings page share.
std::string_view keyName(Key key);
std::optional<Key> keyNamed(std::string_view name);
std::span<const Key> allKeys();

// The key's USB HID usage number, which is also its SDL scancode: a stable number to save a binding by.
int keyCode(Key key);
// The key of a HID usage number; Key::Count for one the game does not know. The keypad's Enter is Enter
// and a phone's back key is Escape.
Key keyOfCode(int code);

}  // namespace kerb
