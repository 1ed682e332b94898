#pragma once

namespace kerb {

// The keys the game reads. Letters are by position (scancode), so WASD stays WASD on any layout.
enum class Key { W, A, S, D, Up, Down, Left, Right, Space, Escape, C, Count };

}  // namespace kerb
