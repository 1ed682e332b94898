/*
 * Loads a TrueType font through stb_truetype and packs its glyphs into a single-channel atlas on
 * demand. `load` prepares the font, the scaled metrics and an empty atlas; `glyph` then answers
 * from its cache or calls `rasterise`, which copies a distance field in at the pen and sets
 * `dirty_` so the drawing side knows to copy the pixels again. Glyphs are packed left to right in
 * rows and are not moved or evicted.
 */
#include "platform/render/font_atlas.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/core/file_layer.h"
#include "platform/core/log.h"

namespace kerb {

struct FontAtlas::Font {
    stbtt_fontinfo info;
};

// Defined here because destroying the `font_` pointer needs the complete `Font` type, which the
// header only declares.
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::load(const std::string& path, std::string* error) {
    auto file = FileLayer::read(path);
    if (!file) {
        if (error) *error = path + ": cannot open the font file";
        return nullptr;
    }
    std::unique_ptr<FontAtlas> atlas(new FontAtlas);
    atlas->file_.assign(file->begin(), file->end());
    atlas->font_ = std::make_unique<Font>();
    // stb_truetype keeps this pointer instead of copying the data, so `file_` must stay unchanged
    // for as long as `font_` is used.
    const unsigned char* data = atlas->file_.data();
    // The size test comes first so that a tiny file is rejected before stb_truetype reads its
    // header.
    if (atlas->file_.size() < 12 || stbtt_GetFontOffsetForIndex(data, 0) < 0 ||
        !stbtt_InitFont(&atlas->font_->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        if (error) *error = path + ": not a TrueType font";
        return nullptr;
    }
    const stbtt_fontinfo& f = atlas->font_->info;
    atlas->scale_ = stbtt_ScaleForMappingEmToPixels(&f, kBaseSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f, &ascent, &descent, &gap);
    atlas->ascent_ = float(ascent) * atlas->scale_;
    atlas->descent_ = float(descent) * atlas->scale_;
    atlas->lineGap_ = float(gap) * atlas->scale_;
    atlas->pixels_.assign(size_t(kAtlasSize) * kAtlasSize, 0);
    return atlas;
}

// Blank and unplaced glyphs are cached too, so each character is rasterised at most once. The
// returned reference stays valid as more glyphs are added, since unordered_map does not move its
// elements when it rehashes.
const FontAtlas::Glyph& FontAtlas::glyph(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    return glyphs_.emplace(codepoint, rasterise(codepoint)).first->second;
}

float FontAtlas::kerning(char32_t left, char32_t right) const {
    return float(stbtt_GetCodepointKernAdvance(&font_->info, int(left), int(right))) * scale_;
}

FontAtlas::Glyph FontAtlas::rasterise(char32_t codepoint) {
    const stbtt_fontinfo& f = font_->info;
    int index = stbtt_FindGlyphIndex(&f, int(codepoint));  // 0, the font's box for missing characters
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f, index, &advance, &bearing);
    // Set before any early return, so a glyph without a picture still moves the pen along.
    g.advance = float(advance) * scale_;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The edge sits at 128 and the field falls to 0 over the padding.
    unsigned char* sdf = stbtt_GetGlyphSDF(&f, scale_, index, kPadding, 128, 128.0f / float(kPadding), &w, &h, &xoff, &yoff);
    if (!sdf) return g;  // a blank
    // Starts a new row below the tallest glyph of the current one. At `penX_` 1000 a glyph 30 wide
    // would need 1031 of the 1024 columns, so it wraps. The extra 1 leaves an empty pixel between
    // neighbours, which keeps filtering from picking up the next glyph.
    if (penX_ + w + 1 > kAtlasSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kAtlasSize) {
        if (!full_) Log::warning("font atlas is full: characters first seen from now on are not drawn");
        full_ = true;
        // The bitmap belongs to stb_truetype's allocator and has to be freed on this path as well
        // as after the copy.
        stbtt_FreeSDF(sdf, nullptr);
        return g;
    }
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[size_t(penY_ + row) * kAtlasSize + size_t(penX_)], sdf + size_t(row) * size_t(w), size_t(w));
    stbtt_FreeSDF(sdf, nullptr);
    g.offset = {float(xoff), float(yoff)};
    g.size = {float(w), float(h)};
    // Texture coordinates cover the bitmap with its padding: a glyph 30 wide at `penX_` 1 spans
    // 1/1024 to 31/1024.
    g.uvMin = glm::vec2(float(penX_), float(penY_)) / float(kAtlasSize);
    g.uvMax = glm::vec2(float(penX_ + w), float(penY_ + h)) / float(kAtlasSize);
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    dirty_ = true;
    return g;
}

}  // namespace kerb
