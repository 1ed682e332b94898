/*
 * Follows text from bytes to quads: UTF-8 decoding, line wrapping, shrinking, alignment and the
 * glyphs of the font atlas. The Layout tests load a real font in SetUp and build a TextLayout on
 * it at the size they need. Positions are compared within a few units, because a glyph's outline
 * does not fill its advance exactly.
 */
#include <gtest/gtest.h>

#include "platform/render/font_atlas.h"
#include "platform/render/text_layout.h"
#include "platform/ui/text.h"

namespace kerb::test {
namespace {

// Built from the source directory given at compile time, so the tests do not depend on the current
// folder.
constexpr const char* kFont = KERB_SOURCE_DIR "/content/fonts/DejaVuSans.ttf";

TEST(Utf8, DecodesCharactersAndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::u32string text;
    };
    // Each malformed byte gives one U+FFFD, so the three-byte surrogate gives three. Literals such
    // as "\x9F" "e" are split because a hex escape takes in all hex digits that follow it.
    const Case cases[] = {
        {"Bus", U"Bus"},
        {"Gr\xC3\xBC\xC3\x9F" "e", U"Grüße"},
        {"\xE2\x82\xAC" "5", U"€5"},
        {"\xF0\x9F\x9A\x8C", U"\U0001F68C"},
        {"a\xFF" "b", U"a\uFFFDb"},                // a byte that never starts a character
        {"\xC3", U"\uFFFD"},                       // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},             // an overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::decodeUtf8(c.bytes), c.text) << c.bytes;
}

class Layout : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so tests can dereference `font`
    // without checking it.
    void SetUp() override {
        std::string error;
        font = FontAtlas::load(kFont, &error);
        ASSERT_TRUE(font) << error;
    }
    std::unique_ptr<FontAtlas> font;
};

TEST_F(Layout, WrapsAtWordsAndBreaksWordsLongerThanALine) {
    TextLayout text(*font, 20.0f);
    // Measured with its trailing space, so "Next stop:" fits but the next word does not. The
    // expected first line shows that the space at the break is dropped.
    float width = text.width(U"Next stop: ");
    std::vector<std::u32string> lines = text.wrap("Next stop: Harbour Street\nFare 2", width);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), U"Next stop:");
    EXPECT_EQ(lines.back(), U"Fare 2");
    for (const auto& line : lines) EXPECT_LE(text.width(line), width + 0.01f);
    // A single word offers no space to break at, so it has to be split between letters to stay
    // within the width of "Super".
    for (const auto& line : text.wrap("Supercalifragilistic", text.width(U"Super"))) EXPECT_LE(text.width(line), text.width(U"Super") + 0.01f);
    EXPECT_EQ(text.wrap("one line", 0.0f).size(), 1u) << "no width, no wrapping";
}

TEST_F(Layout, ALabelTooNarrowForItsWordIsDrawnSmallerAndWhole) {
    TextLayout text(*font, 60.0f);
    ScreenRect pedal{{0, 0}, {110, 160}};
    std::vector<TextLayout::Quad> quads = text.layout("BRAKE", pedal, Text::MiddleCenter);
    // One quad per letter: nothing was cut off to make the word fit.
    ASSERT_EQ(quads.size(), 5u);
    for (const auto& q : quads) {
        EXPECT_NEAR(q.min.y, quads.front().min.y, 8.0f) << "one line";
        EXPECT_GE(q.min.x, pedal.min.x - 5.0f);  // glyph outlines may overhang their advance a little
        EXPECT_LE(q.max.x, pedal.max.x + 5.0f);
    }
    // Still measured at size 60 after the layout, so the shrinking applied to that one call.
    EXPECT_GT(text.width(U"BRAKE"), 110.0f) << "the label's own size is kept for later text";
}

TEST_F(Layout, AlignsTheBlockInItsRect) {
    TextLayout text(*font, 24.0f);
    ScreenRect rect{{100, 100}, {500, 300}};
    auto bounds = [&](int alignment) {
        // Starts inside out, with min above max, so the first quad replaces both corners.
        ScreenRect b{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const auto& q : text.layout("Kerbside", rect, alignment)) {
            b.min = glm::min(b.min, q.min);
            b.max = glm::max(b.max, q.max);
        }
        return b;
    };
    ScreenRect upperLeft = bounds(Text::UpperLeft), middle = bounds(Text::MiddleCenter), lowerRight = bounds(Text::LowerRight);
    EXPECT_NEAR(upperLeft.min.x, rect.min.x, 4.0f);
    // Y grows upwards here: the upper edge of the rect is max.y and the lower one min.y.
    EXPECT_NEAR(upperLeft.max.y, rect.max.y, 8.0f);
    EXPECT_NEAR(middle.centre().x, rect.centre().x, 3.0f);
    EXPECT_NEAR(middle.centre().y, rect.centre().y, 6.0f);
    EXPECT_NEAR(lowerRight.max.x, rect.max.x, 4.0f);
    EXPECT_NEAR(lowerRight.min.y, rect.min.y, 8.0f);
    // Alignment moves the block without changing its width.
    EXPECT_NEAR(upperLeft.size().x, middle.size().x, 0.01f);
    auto height = [&](float size) {
        // at(0) throws if the layout is empty, where plain indexing would be undefined.
        auto quads = TextLayout(*font, size).layout("K", rect, Text::UpperLeft);
        return quads.at(0).max.y - quads.at(0).min.y;
    };
    EXPECT_NEAR(height(24.0f) / height(12.0f), 2.0f, 0.01f) << "one atlas serves every size";
}

TEST_F(Layout, EveryCharacterTheFontHasGetsAGlyphInTheAtlas) {
    TextLayout text(*font, 16.0f);
    // 7 + 1 + 5 + 3 visible characters; the three blanks between them only move the pen.
    EXPECT_EQ(text.layout("Ünïcödé € Ωμέγα Жук", {{0, 0}, {1000, 100}}, 0).size(), 16u) << "the blanks take no quad";
    const FontAtlas::Glyph& g = font->glyph(U'Ж');
    EXPECT_GT(g.size.x, 0.0f);
    EXPECT_LT(g.uvMin.x, g.uvMax.x);
    // Glyphs have been added by the layout above, and the atlas reports itself as changed.
    EXPECT_TRUE(font->dirty());
    EXPECT_EQ(font->glyph(U' ').size.x, 0.0f);
    EXPECT_GT(font->glyph(U' ').advance, 0.0f);
}

TEST(FontAtlas, AFileThatIsNotAFontIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(FontAtlas::load("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // This file exists and can be opened, so the refusal has to come from its content, with a
    // different reason than above.
    EXPECT_FALSE(FontAtlas::load(KERB_SOURCE_DIR "/CMakeLists.txt", &error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

}  // namespace
}  // namespace kerb::test
