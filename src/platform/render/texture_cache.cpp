/*
 * Loads interface textures by name and keeps each one for the life of the cache. get looks in the
 * map first, then checks the name, loads the picture and uploads it. Whatever comes out is stored,
 * 0 included. A GL context must be current for a first load and when the cache is destroyed.
 */
#include "platform/render/texture_cache.h"

#include <filesystem>

#include "platform/content/asset_catalog.h"
#include "platform/core/log.h"
#include "platform/render/picture.h"

namespace kerb {
namespace {

GLuint upload(const Picture& picture) {
    // Rows from the bottom, as texture coordinates count.
    std::vector<std::uint8_t> rows(picture.rgba.size());
    size_t stride = size_t(picture.width) * 4;
    // Row y goes to height - 1 - y, so in a picture four rows high the first row lands in row 3.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(&picture.rgba[size_t(y) * stride], stride, &rows[size_t(picture.height - 1 - y) * stride]);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // The mipmap filter set below needs the full chain of levels; without it the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [name, texture] : textures_)
        if (texture) glDeleteTextures(1, &texture);
}

GLuint TextureCache::get(const AssetRef& ref) {
    if (ref.empty()) return 0;
    // A stored 0 is returned here as well, so a failed name does not reach the disk again.
    if (auto it = textures_.find(ref.name); it != textures_.end()) return it->second;
    GLuint texture = 0;
    if (!AssetCatalog::isSafeName(ref.name)) {
        Log::warning("texture \"" + ref.name + "\" is not a file name inside content/textures; drawn as a placeholder");
    } else {
        auto path = std::filesystem::path(contentDir_) / AssetCatalog::folderOf("texture") / ref.name;
        std::string error;
        if (auto picture = Picture::load(path.string(), &error))
            texture = upload(*picture);
        else
            Log::warning("texture " + error + "; drawn as a placeholder");
    }
    // Failures are stored too, which keeps the warning from repeating each time the name is asked
    // for.
    textures_.emplace(ref.name, texture);
    return texture;
}

}  // namespace kerb
