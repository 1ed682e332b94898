#pragma once
#include <map>
#include <string>

#include "platform/render/gl.h"

#include "platform/core/describe.h"

namespace kerb {

// Textures the interface shows (sprites, raw images, advertisement pictures), read from
// content/textures/<name> on first use. A missing or unreadable one is logged once and reads as 0, and
// the interface draws a placeholder in its place.
class TextureCache {
public:
    explicit TextureCache(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    GLuint get(const AssetRef& texture);

private:
    std::string contentDir_;
    std::map<std::string, GLuint, std::less<>> textures_;
};

}  // namespace kerb
