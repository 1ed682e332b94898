#pragma once

namespace kerb::worldgen::materials {

// The materials of content/materials that the generated scenes and templates name. A material gives a
// surface its look (the renderer's surface kind, gloss, glow and base colour); a renderer's own colour
// multiplies the material's, so objects wearing one keep a white or near-white colour. The renderer
// batches by mesh and surface kind, so a new material of an existing kind costs no draw call.
inline constexpr const char* kWindowsCream = "windows_cream";      // houses, shops, the depot office
inline constexpr const char* kWindowsBrick = "windows_brick";      // houses, shops, the school
inline constexpr const char* kWindowsConcrete = "windows_concrete";  // downtown towers, shops
inline constexpr const char* kWindowsBlue = "windows_blue";        // office towers, the terminal
inline constexpr const char* kGrass = "grass";
inline constexpr const char* kWater = "water";
inline constexpr const char* kCrossing = "road_crossing";  // zebra stripes across the road
inline constexpr const char* kGlass = "glass";
inline constexpr const char* kLampWhite = "lamp_white";  // headlights, tunnel lights
inline constexpr const char* kLampRed = "lamp_red";      // tail lamps, the level crossing's lamps
inline constexpr const char* kLampAmber = "lamp_amber";  // the bus's destination sign
inline constexpr const char* kBayPaint = "bay_paint";

}  // namespace kerb::worldgen::materials
