/*
 * Checks that a parsed JSON file can tell where each of its values and keys stood in the source
 * text, and that refused text is reported with its place. Lines and columns start at 1, and
 * columns count characters rather than bytes.
 */
#include <gtest/gtest.h>

#include "platform/content/json_file.h"

namespace kerb::test {
namespace {

using nlohmann::json;

TEST(JsonFile, KnowsTheLineAndColumnOfEveryValueAndKeyCountingCharacters) {
    std::vector<LoadError> errors;
    auto file = JsonFile::parse("{\n  \"naïve\": [1,\n    {\"k\": \"v\"}],\n  \"b\": true\n}", "f.json", errors);
    ASSERT_NE(file, nullptr);
    const json& list = file->root()["naïve"];
    LoadError atList = file->error(LoadError::Kind::BadValue, list, "/o", "naïve", "m");
    EXPECT_EQ(atList.line, 2);
    EXPECT_EQ(atList.column, 12);
    // The final `true` asks for the place of the key instead of its value, which moves the column
    // from 12 back to the quote at 3.
    LoadError atKey = file->error(LoadError::Kind::BadValue, list, "", "", "m", true);
    EXPECT_EQ(atKey.column, 3);
    LoadError inner = file->error(LoadError::Kind::BadValue, list[1]["k"], "", "", "m");
    EXPECT_EQ(inner.line, 3);
    EXPECT_EQ(inner.column, 11);
    EXPECT_EQ(file->error(LoadError::Kind::BadValue, file->root()["b"], "/o", "b", "m").text(), "f.json:4:8: /o: b: m");
}

TEST(JsonFile, KeysWithEscapesAreFoundToo) {
    std::vector<LoadError> errors;
    auto file = JsonFile::parse(R"({"a\u0041\n": 5})", "f.json", errors);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->error(LoadError::Kind::BadValue, file->root()["aA\n"], "", "", "m").column, 15);
}

TEST(JsonFile, RefusesMalformedTextDuplicateKeysAndDeepNestingWithTheirPlace) {
    struct Case {
        std::string text;
        int line, column;
        std::string message;
    };
    // The 129th opening bracket is the first beyond the limit of 128, hence column 129 in the last
    // case.
    std::string deep = std::string(200, '[') + std::string(200, ']');
    for (const Case& c :
         {Case{"{\"a\": 1,\n \"b\" 2}", 2, 6,
               "syntax error while parsing object separator - unexpected number literal; expected ':'"},
          Case{"{\"a\": 1, \"a\": 2}", 1, 10, "duplicate key 'a'"},
          Case{"\"\xff\"", 1, 2,
               "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xff'"},
          Case{deep, 1, 129, "nested more than 128 levels deep"}}) {
        std::vector<LoadError> errors;
        EXPECT_EQ(JsonFile::parse(c.text, "f.json", errors), nullptr);
        // One refused text gives one error, so parsing stops at the first fault and adds no
        // follow-up messages.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].line, c.line) << c.text;
        EXPECT_EQ(errors[0].column, c.column) << c.text;
        EXPECT_EQ(errors[0].message, c.message);
    }
}

}  // namespace
}  // namespace kerb::test
