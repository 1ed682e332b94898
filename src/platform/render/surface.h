#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kerb {

// What a surface looks like, apart from its colour. Road, crossing and windows are drawn procedurally
// from the surface's size in metres, so they need no textures.
enum class Surface : std::uint8_t { Plain, Road, Crossing, Windows, Grass, Water, Glass };

// Each kind's name, in the enum's order. Material files name a kind so, and the shaders see each as the
// constant SURFACE_<NAME> (SURFACE_ROAD ...): neither side matches a kind by its number.
inline constexpr std::array<std::string_view, 7> kSurfaceNames{"plain", "road",  "crossing", "windows",
                                                               "grass", "water", "glass"};
static_assert(kSurfaceNames.size() == std::size_t(Surface::Glass) + 1, "one name for each kind of surface");

std::optional<Surface> surfaceNamed(std::string_view name);

// A kind's constant in the shaders: "SURFACE_ROAD" for Surface::Road.
std::string surfaceConstant(Surface surface);
// GLSL lines declaring every kind's constant, with its number.
std::string surfaceConstantsGlsl();

}  // namespace kerb
