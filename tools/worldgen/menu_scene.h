#pragma once
#include <vector>

#include "worldgen/scene_kit.h"

namespace kerb::worldgen {

// The menu scene (build index 0): the first-run reward panel, the main menu, the garage with the four
// bus models on a turntable, the level list, the settings, the quit dialog, the loading overlay, the
// native ad panel and the cross-promotion cards, the menu controller, the sound manager and the ad
// orchestrator with its three network adapters. Returns the roots in the order they are written.
std::vector<GameObject*> buildMenuScene(SceneKit& kit);

// What the garage asks for each bus; every price is reached by completing levels (500 cash each).
inline constexpr const char* kBusPrices[] = {"0", "1000", "2000", "3500"};

}  // namespace kerb::worldgen
