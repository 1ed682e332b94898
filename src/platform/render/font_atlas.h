#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace kerb {

// A TrueType font and a texture atlas of its glyphs as signed distance fields, rasterised the first time
// each character is asked for, so any character the font has can be drawn at any size from one texture.
// Metrics are in pixels at kBaseSize; scale them by size / kBaseSize.
class FontAtlas {
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBaseSize = 32.0f;  // em size the distance fields are made at
    static constexpr int kPadding = 5;         // distance-field margin around each glyph, in atlas pixels

    struct Glyph {
        float advance = 0.0f;
        glm::vec2 offset{0.0f};  // top-left of the bitmap from the pen on the baseline, y down
        glm::vec2 size{0.0f};    // bitmap size; 0 for blanks
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    };

    // Nothing (with `error` set) when the file cannot be read or is not a font.
    static std::unique_ptr<FontAtlas> load(const std::string& path, std::string* error = nullptr);
    ~FontAtlas();

    const Glyph& glyph(char32_t codepoint);
    float kerning(char32_t left, char32_t right) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // The atlas, one byte a pixel, rows from the top; `dirty` until the drawing side has copied it.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool dirty() const { return dirty_; }
    void markUploaded() { dirty_ = false; }

private:
    struct Font;
    FontAtlas() = default;
    Glyph rasterise(char32_t codepoint);

    std::vector<unsigned char> file_;
    std::unique_ptr<Font> font_;
    float scale_ = 1.0f;
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    bool full_ = false;
    bool dirty_ = true;
};

}  // namespace kerb
