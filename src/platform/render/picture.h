#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kerb {

// An RGBA picture, 8 bits a channel, rows from the top. Screenshots are saved from one; textures are
// read into one.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }

    // PNG, JPEG or any other format the image reader knows; nothing (with `error` set) when the file
    // cannot be read or decoded.
    static std::optional<Picture> load(const std::string& path, std::string* error = nullptr);
    // Writes a PNG. False, with `error` set, when the file cannot be written.
    bool savePng(const std::string& path, std::string* error = nullptr) const;
};

}  // namespace kerb
