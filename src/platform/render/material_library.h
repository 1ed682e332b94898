#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/describe.h"
#include "platform/render/surface.h"

namespace kerb {

struct Material {
    Color color{1.0f};
    glm::vec3 emission{0.0f};  // added light (lamps), not shaded
    float gloss = 0.15f;       // 0 matte .. 1 mirror-like highlights
    Surface surface = Surface::Plain;
};

// The materials renderers name. A material is the JSON file content/materials/<name>:
//   {"color": [1, 0.1, 0.1, 1], "emission": [0.9, 0.05, 0.05], "gloss": 0.6, "surface": "plain"}
// (every key optional; surfaces: the names in kSurfaceNames). Without a file, a
// material's name picks its surface ("road_main" is road, "office_windows" windows...) and it is white.
// A file that cannot be used is logged once and treated as absent.
class MaterialLibrary {
public:
    explicit MaterialLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}

    // The material of that name; an empty name gives the plain white material, except on the "road"
    // primitive, which is a road.
    const Material& get(const AssetRef& material, std::string_view primitive = {});

    static Surface surfaceForName(std::string_view name);

private:
    Material load(const std::string& name) const;

    std::string contentDir_;
    std::map<std::string, Material, std::less<>> loaded_;
};

}  // namespace kerb
