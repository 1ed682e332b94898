#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace kerb {

// The assets under content/: each kind has its folder (clip: sounds/, material: materials/, mesh:
// meshes/, texture: textures/, font: fonts/), and an asset's name is its file's path inside that folder
// ("horn.wav", "buses/school.obj").
class AssetCatalog {
public:
    explicit AssetCatalog(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

    // The folder of an asset kind, or null for a kind the game does not have.
    static const char* folderOf(std::string_view kind);
    // A name stays inside its folder: relative, no "." or ".." steps, no empty steps, no backslashes.
    static bool isSafeName(std::string_view name);
    // Whether the asset's file exists (answers are kept: a load asks about the same clip many times).
    bool exists(std::string_view kind, std::string_view name);

private:
    std::filesystem::path contentDir_;
    std::map<std::string, bool, std::less<>> known_;
};

}  // namespace kerb
