#include "platform/render/surface.h"

#include <cctype>

namespace kerb {

std::optional<Surface> surfaceNamed(std::string_view name) {
    for (std::size_t i = 0; i < kSurfaceNames.size(); ++i)
        if (kSurfaceNames[i] == name) return Surface(i);
    return std::nullopt;
}

std::string surfaceConstantsGlsl() {
    std::string out;
    for (std::size_t i = 0; i < kSurfaceNames.size(); ++i) {
        std::string upper;
        for (char c : kSurfaceNames[i]) upper += char(std::toupper(static_cast<unsigned char>(c)));
        out += "const int SURFACE_" + upper + " = " + std::to_string(i) + ";\n";
    }
    return out;
}

}  // namespace kerb
