/*
 * Reads image files into RGBA pixels and writes them back as PNG, with the stb implementations
 * compiled into this unit. Both directions use four bytes a pixel with no row padding, and report
 * failure through the return value, filling the error text only if the caller passed a string.
 */
#include "platform/render/picture.h"

#include <cerrno>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/core/file_layer.h"

namespace kerb {

std::optional<Picture> Picture::load(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    auto file = FileLayer::read(path);
    if (!file) {
        if (error) *error = path + ": cannot read the file";
        return std::nullopt;
    }
    // The final 4 makes the decoder expand every format to RGBA; `channels` receives the file's
    // own count and is not used.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file->data()), int(file->size()), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = path + ": " + stbi_failure_reason();
        return std::nullopt;
    }
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    // The decoder owns its buffer, so it is freed once the pixels are copied.
    stbi_image_free(data);
    return p;
}

bool Picture::savePng(const std::string& path, std::string* error) const {
    // The writer reads width * height * 4 bytes unchecked, so a shorter buffer is refused first: 2
    // x 2 pixels need 16.
    if (empty() || rgba.size() < size_t(width) * size_t(height) * 4) {
        if (error) *error = path + ": the picture is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = path + ": cannot write the file (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace kerb
