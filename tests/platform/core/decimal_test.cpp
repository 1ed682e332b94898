/*
 * Holds the conversion between numbers and text to two promises: the shortest text of a number
 * parses back to that number, and parsing takes a whole decimal or gives nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/decimal.h"

namespace kerb::test {
namespace {

TEST(Decimal, TheShortestTextReadsBackAsTheSameNumber) {
    for (float v : {0.1f, 4.5f, -1.0f, 5.0f, 1e-7f, 123456.78f, 3.4028235e38f, -0.0f}) {
        std::string text = Decimal::shortest(v);
        SCOPED_TRACE(text);
        // parse() gives a double, and the double nearest 0.1 differs from 0.1f, so the result is
        // narrowed to float before the comparison.
        EXPECT_EQ(float(*Decimal::parse(text)), v);
        EXPECT_LE(text.size(), 14u);
    }
    EXPECT_EQ(Decimal::shortest(0.1f), "0.1");
    EXPECT_EQ(Decimal::shortest(4.5), "4.5");
    EXPECT_EQ(Decimal::shortest(-1.0), "-1");
    EXPECT_EQ(*Decimal::parse(Decimal::shortest(0.1)), 0.1);
}

TEST(Decimal, OnlyAWholeDecimalParses) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"4.5", 4.5}, {"-1e3", -1000.0}, {"0", 0.0}, {".5", 0.5}, {"", {}}, {" 1", {}}, {"1 ", {}},
                 {"+1", {}},   {"0x10", {}},      {"1.5s", {}}, {"ten", {}}, {"1e", {}}};
    // An empty value means the text is refused: "1.5s" must not pass as 1.5.
    for (const Case& c : cases) EXPECT_EQ(Decimal::parse(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(*Decimal::parse("inf")));
    EXPECT_TRUE(std::isnan(*Decimal::parse("nan")));
}

}  // namespace
}  // namespace kerb::test
