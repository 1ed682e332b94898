#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "worldgen/route_check.h"

namespace kerb::worldgen {

// Builds the templates, the gameplay scene and the menu scene with the game's components and writes
// them, with the settings of `contentIn` (its settings.json and assets), under `out`:
// templates/<name>.json, scenes/gameplay.json, scenes/menu.json and the gameplay scene's walkable
// surface, built ahead, nav/gameplay.navtiles (see NavBake). The same inputs give the same bytes.
// Nothing is written when a problem is found: a level that a careful driver cannot finish with a fifth
// of its time to spare, lanes that do not all reach each other, or a reference the file format cannot
// express.
struct Generated {
    std::vector<std::filesystem::path> files;  // relative to `out`
    std::vector<LevelRoute> routes;
    std::vector<std::string> problems;
    std::vector<std::string> notes;  // adjustments made on the way, for the person running the generator
    size_t gameplayObjects = 0;
    size_t navTiles = 0;  // tiles of the gameplay scene's walkable surface

    bool ok() const { return problems.empty(); }
};

Generated generateWorld(const std::filesystem::path& contentIn, const std::filesystem::path& out);

}  // namespace kerb::worldgen
