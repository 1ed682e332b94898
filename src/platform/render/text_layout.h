#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/screen_rect.h"

namespace kerb {

class FontAtlas;

// Places the characters of a UTF-8 label in a rect (window pixels, y up): wrapped at word boundaries to
// the rect's width (layout draws a label smaller when its widest word would not fit; wrap alone breaks such a word), "\n" starts a new line, and the block is
// aligned as the label's alignment says (Text::Alignment: 0 upper left .. 8 lower right). Text may run
// out of the rect at the top or bottom, as labels do.
class TextLayout {
public:
    struct Quad {
        glm::vec2 min, max;      // window pixels
        glm::vec2 uvMin, uvMax;  // atlas, v down
    };

    TextLayout(FontAtlas& font, float pixelSize) : font_(font), size_(pixelSize) {}

    std::vector<Quad> layout(std::string_view utf8, const ScreenRect& rect, int alignment);
    // The lines `utf8` wraps into within `width` pixels (0 or less: no wrapping).
    std::vector<std::u32string> wrap(std::string_view utf8, float width);
    float width(std::u32string_view line);
    // The width of the text's widest word at this size.
    float widestWord(std::string_view utf8);
    float lineHeight() const;

    // Malformed bytes read as U+FFFD, one per byte.
    static std::u32string decodeUtf8(std::string_view utf8);

private:
    std::vector<Quad> layoutAtSize(std::string_view utf8, const ScreenRect& rect, int alignment);

    FontAtlas& font_;
    float size_;
};

}  // namespace kerb
