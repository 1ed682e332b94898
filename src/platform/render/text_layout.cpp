/*
 * Turns a UTF-8 label into textured quads. layout settles the size and hands over to layoutAtSize,
 * which wraps the decoded text, measures each line and moves a pen along its baseline. Font
 * metrics are scaled by size_ / FontAtlas::kBaseSize wherever they are used. Because layout
 * changes size_ while it works, wrapping, widths and line height all follow the reduced size.
 */
#include "platform/render/text_layout.h"

#include <algorithm>

#include "platform/render/font_atlas.h"

namespace kerb {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

std::u32string TextLayout::decodeUtf8(std::string_view s) {
    // The smallest code point that needs 0, 1, 2 or 3 continuation bytes; a lower result was
    // encoded longer than necessary.
    static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto lead = static_cast<unsigned char>(s[i]);
        // The lead's high bits give the number of bytes that follow: 0xE2 >> 4 is 0xE, so two. A
        // stray continuation byte gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        // Keeps the lead's payload bits. For E2 82 AC the mask is 0x1F and leaves 2; the next two
        // bytes add six bits each, giving 0x82 and then 0x20AC.
        char32_t c = ok ? char32_t(lead & (0x7Fu >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (next >> 6) == 0x2;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values beyond Unicode are as malformed as a stray byte.
        ok = ok && c >= kSmallest[extra] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        out.push_back(ok ? c : kReplacement);
        // A malformed sequence gives up one byte only, so a valid character right behind a bad
        // lead is still read.
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

float TextLayout::lineHeight() const { return font_.lineHeight() * size_ / FontAtlas::kBaseSize; }

float TextLayout::width(std::u32string_view line) {
    float k = size_ / FontAtlas::kBaseSize, w = 0.0f;
    for (size_t i = 0; i < line.size(); ++i) {
        w += font_.glyph(line[i]).advance * k;
        // Kerning belongs to a pair, so the last character adds none. layoutAtSize advances its
        // pen by the same sums; if the two differed, centred and right-aligned lines would shift.
        if (i + 1 < line.size()) w += font_.kerning(line[i], line[i + 1]) * k;
    }
    return w;
}

std::vector<std::u32string> TextLayout::wrap(std::string_view utf8, float maxWidth) {
    std::vector<std::u32string> lines;
    std::u32string text = decodeUtf8(utf8);
    size_t start = 0;
    // The <= lets an empty text give one empty line and "a\n" give two. The result therefore has
    // at least one line, which layoutAtSize relies on when it takes lines.size() - 1.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();
        // A paragraph that fits keeps its spacing as written; one that is rewrapped has each run
        // of spaces and tabs between words reduced to a single space or a line break.
        if (maxWidth <= 0.0f || width(paragraph) <= maxWidth) {
            lines.push_back(paragraph);
        } else {
            std::u32string line;
            size_t i = 0;
            while (i < paragraph.size()) {
                size_t wordEnd = i;
                while (wordEnd < paragraph.size() && !isSpace(paragraph[wordEnd])) ++wordEnd;
                std::u32string word = paragraph.substr(i, wordEnd - i);
                std::u32string candidate = line.empty() ? word : line + U' ' + word;
                if (width(candidate) <= maxWidth) {
                    line = candidate;
                } else {
                    if (!line.empty()) lines.push_back(line);
                    line.clear();
                    // A word wider than the line goes character by character.
                    for (char32_t c : word) {
                        // The check for an empty line gives every line at least one character, so
                        // the split also ends when a single glyph is wider than maxWidth.
                        if (!line.empty() && width(line + c) > maxWidth) {
                            lines.push_back(line);
                            line.clear();
                        }
                        line += c;
                    }
                }
                i = wordEnd;
                while (i < paragraph.size() && isSpace(paragraph[i])) ++i;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

float TextLayout::widestWord(std::string_view utf8) {
    std::u32string text = decodeUtf8(utf8);
    float widest = 0.0f;
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && !isSpace(text[end])) ++end;
        widest = std::max(widest, width(std::u32string_view(text).substr(i, end - i)));
        i = end + 1;
    }
    return widest;
}

std::vector<TextLayout::Quad> TextLayout::layout(std::string_view utf8, const ScreenRect& rect, int alignment) {
    // A label whose longest word would not fit its rect is drawn smaller, so that a word like "BRAKE" on a
    // narrow pedal stays whole; the size is restored afterwards.
    float wanted = size_;
    float widest = widestWord(utf8);
    // Widths grow in proportion to size_, so one measurement is enough: a word 120 wide in a rect
    // 90 wide takes size 20 down to 15.
    if (widest > rect.size().x && rect.size().x > 0.0f) size_ *= rect.size().x / widest;
    std::vector<Quad> quads = layoutAtSize(utf8, rect, alignment);
    size_ = wanted;
    return quads;
}

std::vector<TextLayout::Quad> TextLayout::layoutAtSize(std::string_view utf8, const ScreenRect& rect, int alignment) {
    std::vector<Quad> quads;
    if (alignment < 0 || alignment > 8) alignment = 0;
    // Alignment 5 gives column 2 and row 1, which is the right edge at middle height.
    int column = alignment % 3, row = alignment / 3;
    std::vector<std::u32string> lines = wrap(utf8, rect.size().x);
    float k = size_ / FontAtlas::kBaseSize;
    float step = lineHeight(), ascent = font_.ascent() * k, descent = font_.descent() * k;
    // From the first line's ascent to the last line's descent, which is negative below the
    // baseline: three lines with step 20, ascent 15 and descent -5 make 60.
    float block = step * float(lines.size() - 1) + ascent - descent;
    float top = row == 0 ? rect.max.y : row == 1 ? rect.centre().y + block * 0.5f : rect.min.y + block;
    float baseline = top - ascent;
    for (const std::u32string& line : lines) {
        float w = width(line);
        float x = column == 0 ? rect.min.x : column == 1 ? rect.centre().x - w * 0.5f : rect.max.x - w;
        for (size_t i = 0; i < line.size(); ++i) {
            const FontAtlas::Glyph& g = font_.glyph(line[i]);
            // A glyph with no width, such as a space, gives no quad but still moves the pen.
            if (g.size.x > 0.0f) {
                glm::vec2 topLeft(x + g.offset.x * k, baseline - g.offset.y * k);
                quads.push_back({{topLeft.x, topLeft.y - g.size.y * k}, {topLeft.x + g.size.x * k, topLeft.y}, g.uvMin, g.uvMax});
            }
            x += g.advance * k;
            if (i + 1 < line.size()) x += font_.kerning(line[i], line[i + 1]) * k;
        }
        baseline -= step;
    }
    return quads;
}

}  // namespace kerb
