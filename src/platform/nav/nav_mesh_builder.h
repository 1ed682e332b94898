#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/nav/nav_box.h"

namespace kerb {

// How the walkable surface is voxelised and who walks it. The mesh is cut into square tiles of
// `tileCells` cells on a grid anchored at the world origin, so a change to the scene rebuilds only the
// tiles it touches.
struct NavBuildSettings {
    float cellSize = 0.4f;     // horizontal voxel size, metres
    float cellHeight = 0.2f;   // vertical voxel size, metres
    float agentHeight = 2.0f;  // headroom an agent needs
    float agentRadius = 0.5f;  // kept clear of walls and edges
    float agentMaxClimb = 0.5f;  // kerbs and steps an agent steps up
    float agentMaxSlope = 45.0f;  // degrees
    int tileCells = 80;

    float tileSize() const { return cellSize * float(tileCells); }
};

// Frees tile data made by the builder (Detour's allocator).
struct NavTileFree {
    void operator()(unsigned char* data) const;
};

// The built mesh data of one tile, ready for dtNavMesh::addTile.
struct NavTileData {
    std::unique_ptr<unsigned char, NavTileFree> data;
    int size = 0;
};

// Builds navigation tiles from boxes with Recast: voxelise, keep what an agent can stand on, erode by
// the agent radius, partition, trace polygons and the height detail.
class NavMeshBuilder {
public:
    explicit NavMeshBuilder(const NavBuildSettings& settings) : settings_(settings) {}

    // The tile at grid cell (tx, tz) from the boxes that overlap it (with its border); empty data when no
    // walkable ground is left in it.
    NavTileData buildTile(const std::vector<NavBox>& boxes, int tx, int tz) const;

    // The tile cells that a box with these bounds influences (its border included).
    void tileRange(const glm::vec3& min, const glm::vec3& max, int& tx0, int& tz0, int& tx1, int& tz1) const;

private:
    int borderCells() const;
    NavBuildSettings settings_;
};

}  // namespace kerb
