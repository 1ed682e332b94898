/*
 * Converts surface kinds to and from names and shader constants, using the position in
 * kSurfaceNames as the number everywhere.
 */
#include "platform/render/surface.h"

#include <cctype>

namespace kerb {

std::optional<Surface> surfaceNamed(std::string_view name) {
    for (std::size_t i = 0; i < kSurfaceNames.size(); ++i)
        if (kSurfaceNames[i] == name) return Surface(i);
    return std::nullopt;
}

std::string surfaceConstant(Surface surface) {
    std::string name = "SURFACE_";
    // The cast is needed because toupper is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char c : kSurfaceNames[std::size_t(surface)]) name += char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string surfaceConstantsGlsl() {
    std::string out;
    for (std::size_t i = 0; i < kSurfaceNames.size(); ++i)
        out += "const int " + surfaceConstant(Surface(i)) + " = " + std::to_string(i) + ";\n";
    return out;
}

}  // namespace kerb
