/*
 * Turns an asset's kind and name into a path below the content folder and tells whether a file is
 * there. exists turns down unknown kinds and unsafe names before it looks at the disk. It
 * remembers a "no" as well as a "yes", so a file added later goes unnoticed by a catalog that has
 * already been asked.
 */
#include "platform/content/asset_catalog.h"

#include "platform/core/file_layer.h"


namespace kerb {

const char* AssetCatalog::folderOf(std::string_view kind) {
    if (kind == "clip") return "sounds";
    if (kind == "material") return "materials";
    if (kind == "mesh") return "meshes";
    if (kind == "texture") return "textures";
    if (kind == "font") return "fonts";
    return nullptr;
}

bool AssetCatalog::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    // Each turn takes one step off the front: "buses/school.obj" gives "buses", then "school.obj",
    // and the empty rest ends the loop.
    while (!name.empty()) {
        size_t slash = name.find('/');
        std::string_view step = name.substr(0, slash);
        if (step.empty() || step == "." || step == "..") return false;
        name = slash == std::string_view::npos ? std::string_view{} : name.substr(slash + 1);
        if (slash != std::string_view::npos && name.empty()) return false;  // a trailing slash
    }
    return true;
}

bool AssetCatalog::exists(std::string_view kind, std::string_view name) {
    const char* folder = folderOf(kind);
    if (!folder || !isSafeName(name)) return false;
    std::string key = std::string(kind) + ":" + std::string(name);
    if (auto it = known_.find(key); it != known_.end()) return it->second;
    bool found = FileLayer::isFile(contentDir_ / folder / std::string(name));
    known_.emplace(std::move(key), found);
    return found;
}

}  // namespace kerb
