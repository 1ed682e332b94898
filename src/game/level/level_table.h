#pragma once
#include <array>

namespace kerb::game {

// The game's fixed numbers, read alike by the level flow, the menus and the city generator.
inline constexpr int kLevels = 12;         // levels in the level list
inline constexpr int kBuses = 4;           // buses in the garage
inline constexpr int kPassengerKinds = 4;  // the looks a waiting passenger is picked from

// Each level's time limit in seconds, index n - 1 for level n.
inline constexpr std::array<float, kLevels> kLevelSeconds = {180, 150, 160, 120, 150, 140,
                                                             120, 150, 120, 100, 150, 120};

}  // namespace kerb::game
