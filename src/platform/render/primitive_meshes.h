#pragma once
#include <string_view>

#include "platform/render/mesh_data.h"

namespace kerb {

// The built-in meshes that scenery, vehicles and figures are made of. Each fits the unit cube about its
// origin (-0.5..0.5 on every axis), except the capsule, which is 2 tall like a standing limb:
//   "cube"                          a box
//   "plane", "road"                 a square in the XZ plane facing up (+Y); "road" is drawn as asphalt
//                                   with lane markings unless a material says otherwise
//   "quad"                          a square in the XY plane facing back (-Z), for signs
//   "cylinder", "cone"              upright (Y), radius 0.5; the cone's tip is at the top
//   "sphere"                        diameter 1
//   "capsule"                       radius 0.5, from y = -1 to 1
//   "wedge", "ramp"                 a ramp rising along +Z from the bottom front edge to the top back edge
class PrimitiveMeshes {
public:
    // The distinct meshes, numbered 0 .. kCount - 1 (the aliases "road" and "ramp" are not counted).
    static constexpr int kCount = 8;
    static constexpr int kCube = 0;

    // The number of the mesh of that name or alias, or -1.
    static int find(std::string_view name);
    static std::string_view name(int index);
    // `coarse`: fewer triangles for curved meshes seen small or far away.
    static MeshData build(int index, bool coarse = false);
    static bool curved(int index);
};

}  // namespace kerb
