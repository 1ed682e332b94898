#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nav/nav_tile_cache.h"

namespace kerb::worldgen {

// The walkable surface of a scene file, built ahead for the game to load into its navigation system's
// tile cache before the scene (content/nav/): the scene's first frame then takes every tile from the
// cache instead of building it.
//
// A cached tile is found by its inputs, down to the last bit of every surface box, so the surface is
// built from the scene file loaded the way the game loads it (a box made from the generator's own
// objects would differ: the file keeps rotations as Euler angles). Its NavSurfaces join a navigation
// system in the order the engine enables them, hierarchy order, and nothing else of the scene runs.
// Call it while no other Engine exists.
struct NavBake {
    NavTileCache tiles;
    int tileCount = 0;  // tiles with walkable ground
    std::vector<std::string> problems;
};

NavBake bakeNavigation(std::string sceneText, const std::string& fileName, const std::filesystem::path& contentDir,
                       const std::vector<std::string>& layerNames);

}  // namespace kerb::worldgen
