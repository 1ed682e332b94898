/*
 * Checks urlEscape against a table of inputs, each with two expected results: the plain escaping
 * and the form mailEscape makes from it. The multi-byte rows expect one escape for each byte, so é
 * becomes %C3%A9.
 */
#include "platform/links/url_escape.h"

#include <gtest/gtest.h>

namespace kerb {
namespace {

// The feedback e-mail's escaping: the percent-encoding, then every "+" replaced with "%20".
std::string mailEscape(std::string_view text) {
    std::string out = urlEscape(text);
    // A plus typed by the user is already %2B here, so each "+" left stands for a space: "a +b"
    // becomes "a+%2Bb", then "a%20%2Bb". The next search starts 3 past the match, just after the
    // inserted "%20".
    for (size_t at = out.find('+'); at != std::string::npos; at = out.find('+', at + 3)) out.replace(at, 1, "%20");
    return out;
}

struct EscapeCase {
    std::string text, escaped, forMail;
};

TEST(UrlEscape, EncodesAllButTheUnreservedCharacters) {
    const EscapeCase cases[] = {
        {"", "", ""},
        {"AZaz09-_.~", "AZaz09-_.~", "AZaz09-_.~"},
        {"a b", "a+b", "a%20b"},
        {"1+1", "1%2B1", "1%2B1"},
        {"a +b", "a+%2Bb", "a%20%2Bb"},
        {"caf\xC3\xA9", "caf%C3%A9", "caf%C3%A9"},
        {"\xE2\x82\xAC", "%E2%82%AC", "%E2%82%AC"},
        {"a&b=c?d/e", "a%26b%3Dc%3Fd%2Fe", "a%26b%3Dc%3Fd%2Fe"},
        {"line\nnext", "line%0Anext", "line%0Anext"},
        {"#%:@!*'()", "%23%25%3A%40%21%2A%27%28%29", "%23%25%3A%40%21%2A%27%28%29"},
        {"FEEDBACK/SUGGESTION", "FEEDBACK%2FSUGGESTION", "FEEDBACK%2FSUGGESTION"},
        {"Model: x\n\n________", "Model%3A+x%0A%0A________", "Model%3A%20x%0A%0A________"},
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF", "%00%7F%FF"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(urlEscape(c.text), c.escaped) << c.text;
        EXPECT_EQ(mailEscape(c.text), c.forMail) << c.text;
    }
}

}  // namespace
}  // namespace kerb
