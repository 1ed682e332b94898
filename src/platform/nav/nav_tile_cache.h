#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/nav/nav_box.h"
#include "platform/nav/nav_mesh_builder.h"

namespace kerb {

// Built navigation tiles by what they were built from: the build settings, the tile's place and the
// boxes that reach into it. Building the surface of a whole city takes about a second; a tile whose
// inputs are unchanged is taken from here instead, so a scene that was loaded before (a restarted level)
// or whose cache was saved with the content loads its surface in a few milliseconds. A changed box only
// changes the keys of the tiles it reaches, so those are built and the rest still come from the cache.
class NavTileCache {
public:
    static uint64_t key(const NavBuildSettings& settings, int tx, int tz, const std::vector<NavBox>& boxes);

    // A copy of the stored tile for the navigation mesh (empty data for a tile without walkable ground),
    // or null data with `found` false.
    NavTileData find(uint64_t key, bool& found) const;
    void store(uint64_t key, const NavTileData& tile);
    size_t size() const { return tiles_.size(); }

    // The file is this machine's binary layout (Detour's own tile data); a file that is not a cache of
    // this version is reported and left unused.
    bool save(const std::string& path) const;
    bool load(const std::string& path);

private:
    std::unordered_map<uint64_t, std::vector<unsigned char>> tiles_;
};

}  // namespace kerb
