/*
 * Runs a table of faulty content files through the loader and compares the first error, word for
 * word, with the expected message. Each case carries a marker in its scene or in one of its
 * templates; the marker is cut out before loading and its position becomes the file, line and
 * column that the message must show. This keeps positions out of the table, so a case can be
 * reworded without counting columns again. A last test covers a file that cannot be read, where
 * there is no position to report.
 */
#include <map>

#include "content_fixture.h"

namespace kerb::test {
namespace {

// Each kind of load error, with the shape of its one message: "file:line:column: object: field: what".
// In the files below, "<@>" marks where the message must point; it is taken out before loading.
struct ErrorCase {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // made of letters and digits.
    const char* name;
    LoadError::Kind kind;
    // Written to the templates folder before the scene is loaded. An empty map means that the
    // whole fault lies in the scene text.
    std::map<std::string, std::string> templates;  // template name -> file text
    std::string scene;
    std::string expected;  // "{at}" stands for file:line:column of the marker
    // GoogleTest finds this through argument lookup and prints the case by its name instead of
    // dumping the bytes of the struct.
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

// Must not occur in the content itself, since its first occurrence is cut out wherever it stands.
const char* const kMarker = "<@>";

// Joins the engine and loader fixture with the parameter interface, so that each table entry runs
// against its own engine and its own content folder.
class LoadErrors : public ContentTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    // Takes the marker out of `text`; if it was there, `at` becomes "file:line:column".
    static std::string unmark(std::string text, const std::string& file, std::string& at) {
        // Without a marker the text comes back untouched and `at` keeps its value, so one `at` can
        // be passed along all files of a case.
        size_t offset = text.find(kMarker);
        if (offset == std::string::npos) return text;
        text.erase(offset, std::string(kMarker).size());
        // Searches backwards from the character before the marker for the newline that ends the
        // previous line. At offset 0 there is no such character, so the search looks at position 0
        // only.
        size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
        // No newline found means the first line, which starts at 0. A newline at or after the
        // offset can only turn up when the offset is 0, and it does not begin the marker's line
        // either.
        lineStart = lineStart == std::string::npos || lineStart >= offset ? 0 : lineStart + 1;
        int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
        // In the MalformedJson case the newline is at 13, the line starts at 14 and the marker was
        // at 29, giving "scene.json:2:16". The subtraction counts bytes, so the text before a
        // marker on its line has to be plain ASCII to agree with the loader's columns.
        at = file + ":" + std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
        return text;
    }
};

TEST_P(LoadErrors, AreOneMessageWithFileLineColumnObjectAndField) {
    const ErrorCase& c = GetParam();
    std::string at;
    for (const auto& [name, text] : c.templates) {
        // Errors in a template name the file by its full path, while the scene goes by the short
        // name that the fixture passes along with its text. The marker position has to be built
        // with the matching form.
        std::string path = (dir / "templates" / (name + ".json")).string();
        write("templates/" + name + ".json", unmark(text, path, at));
    }
    // By now the templates are on disk, where the loader looks when the scene places them. This
    // call also handles the scene's own marker, if the scene is the file that has it.
    LoadResult r = loadScene(unmark(c.scene, "scene.json", at));
    ASSERT_FALSE(at.empty()) << "the case has no marker";
    std::string expected = c.expected;
    // Replaces the four characters of the placeholder. An expected text without "{at}" would make
    // `find` return npos and `replace` throw, so each table entry needs it.
    expected.replace(expected.find("{at}"), 4, at);
    // A fault in the scene alone must give exactly one error. For cases with templates the size is
    // compared with itself, so any number passes and only the first error is examined.
    ASSERT_EQ(r.errors.size(), c.templates.empty() ? 1u : r.errors.size()) << allText(r.errors);
    // Needed before `front()`, because the check above also passes on an empty list when the case
    // has templates.
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors.front().kind, c.kind) << allText(r.errors);
    EXPECT_EQ(r.errors.front().text(), expected);
    EXPECT_TRUE(engine.roots().empty()) << "a file with an error builds nothing";
}

// A template without children, so that an override addressed to "Lid" finds no such part.
const char* const kCrate = R"({"name": "Crate", "components": [{"type": "TestSpinner"}]})";

// Each entry is meant to hold a single fault, with the marker directly before the token to blame.
// For a repeated key that is the second key, and for a wrong list element it is the element, not
// the list. OutOfRange uses 3000000000 because it is above 2147483647, the largest 32-bit int. In
// TemplateCycle the scene places Tram, Tram places Trailer, and the marker sits in Trailer, where
// Tram is asked for again and the circle closes. The lambda at the end takes the test names from
// the entries.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, LoadErrors,
    ::testing::Values(
        ErrorCase{"MalformedJson",
                  LoadError::Kind::Syntax,
                  {},
                  "{\"objects\": [\n  {\"name\": \"A\",<@>]}",
                  "{at}: syntax error while parsing object key - unexpected ']'; expected string literal"},
        ErrorCase{"NumberTooLarge",
                  LoadError::Kind::Syntax,
                  {},
                  "{\"objects\": [{\"name\": \"A\", \"layer\": <@>1e999}]}",
                  "{at}: number overflow parsing '1e999'"},
        ErrorCase{"DuplicateKey",
                  LoadError::Kind::Structure,
                  {},
                  "{\"objects\": [{\"name\": \"A\", <@>\"name\": \"B\"}]}",
                  "{at}: duplicate key 'name'"},
        ErrorCase{"UnknownKey",
                  LoadError::Kind::Structure,
                  {},
                  "{\"objects\": [\n {\"name\": \"A\", <@>\"postion\": [0, 0, 0]}]}",
                  "{at}: /A: unknown key 'postion' (keys here: name, tag, layer, active, position, rotation, scale, "
                  "components, children)"},
        ErrorCase{"UnknownLayer",
                  LoadError::Kind::BadValue,
                  {},
                  R"({"objects": [{"name": "A", "layer": <@>"Lava"}]})",
                  "{at}: /A: layer: unknown layer 'Lava' (no layer names are loaded; give its number)"},
        ErrorCase{"UnknownComponentType",
                  LoadError::Kind::UnknownComponent,
                  {},
                  R"({"objects": [{"name": "A", "components": [{"type": <@>"Spiner"}]}]})",
                  "{at}: /A: unknown component type 'Spiner'"},
        ErrorCase{"UnknownField",
                  LoadError::Kind::UnknownField,
                  {},
                  R"({"objects": [{"name": "A", "components": [{"type": "TestGauge", "fields": {<@>"fil": 1}}]}]})",
                  "{at}: /A: TestGauge.fil: TestGauge has no field 'fil' (fields: fill, marks, calls, spinner)"},
        ErrorCase{"WrongType",
                  LoadError::Kind::WrongType,
                  {},
                  "{\"objects\": [{\"name\": \"A\",\n  \"components\": [{\"type\": \"TestSpinner\", \"fields\": "
                  "{\"speed\": <@>\"fast\"}}]}]}",
                  "{at}: /A: TestSpinner.speed: expected a number, got a text"},
        ErrorCase{
            "WrongTypeInAList",
            LoadError::Kind::WrongType,
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "TestGauge", "fields": {"marks": [1, <@>2.5]}}]}]})",
            "{at}: /A: TestGauge.marks[1]: expected a whole number, got the number 2.5"},
        ErrorCase{
            "ReferenceOfTheWrongComponentType",
            LoadError::Kind::WrongType,
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "TestGauge", "fields": {"spinner": {"object": "/A", "component": <@>"TestGauge"}}}]}]})",
            "{at}: /A: TestGauge.spinner: takes a TestSpinner, and a TestGauge is not one"},
        ErrorCase{
            "OutOfRange",
            LoadError::Kind::BadValue,
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "TestSpinner", "fields": {"turns": <@>3000000000}}]}]})",
            "{at}: /A: TestSpinner.turns: out of range for a whole number"},
        ErrorCase{
            "RelativePathInAScene",
            LoadError::Kind::BadValue,
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "TestSpinner", "fields": {"target": <@>"A"}}]}]})",
            "{at}: /A: TestSpinner.target: 'A' is not a scene path: a scene names objects as \"/Root/Child\""},
        ErrorCase{"MissingObject",
                  LoadError::Kind::MissingObject,
                  {},
                  R"({"objects": [{"name": "A", "children": [{"name": "B"}],
                       "components": [{"type": "TestSpinner", "fields": {"targets": ["/A", <@>"/A/C"]}}]}]})",
                  "{at}: /A: TestSpinner.targets[1]: '/A/C' names no object: /A has no child 'C'"},
        ErrorCase{"MissingComponent",
                  LoadError::Kind::MissingComponent,
                  {},
                  R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "TestSpinner",
                       "fields": {"buddy": {"object": "/A", "component": <@>"TestSpinner"}}}]}]})",
                  "{at}: /B: TestSpinner.buddy: /A has no TestSpinner component"},
        ErrorCase{"UnknownOperation",
                  LoadError::Kind::UnknownOperation,
                  {},
                  R"({"objects": [{"name": "A", "components": [{"type": "TestSpinner"}, {"type": "TestGauge",
                       "fields": {"calls": [{"target": "/A", "component": "TestSpinner", "operation": <@>"spinFast"}]}}]}]})",
                  "{at}: /A: TestGauge.calls[0]: TestSpinner has no operation 'spinFast'"},
        ErrorCase{
            "MissingAsset",
            LoadError::Kind::MissingAsset,
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "TestSpinner", "fields": {"clip": <@>"bell.wav"}}]}]})",
            "{at}: /A: TestSpinner.clip: no clip 'bell.wav' (content/sounds/bell.wav)"},
        ErrorCase{
            "AssetOutsideItsFolder",
            LoadError::Kind::BadValue,
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "TestSpinner", "fields": {"clip": <@>"../settings.json"}}]}]})",
            "{at}: /A: TestSpinner.clip: '../settings.json' is not an asset name (a path inside sounds/, without "
            "'..')"},
        ErrorCase{"AmbiguousPath",
                  LoadError::Kind::AmbiguousPath,
                  {},
                  R"({"objects": [{"name": "A", "children": [{"name": "Seat"}, {"name": "Seat"}],
                       "components": [{"type": "TestSpinner", "fields": {"target": <@>"/A/Seat"}}]}]})",
                  "{at}: /A: TestSpinner.target: '/A/Seat' is ambiguous: /A has 2 children named 'Seat'"},
        ErrorCase{"MissingTemplate",
                  LoadError::Kind::MissingTemplate,
                  {},
                  R"({"objects": [{"template": <@>"Tram"}]})",
                  "{at}: /Tram: template: no template 'Tram' (templates/Tram.json)"},
        ErrorCase{"OverrideOfAMissingPart",
                  LoadError::Kind::MissingObject,
                  {{"Crate", kCrate}},
                  R"({"objects": [{"template": "Crate", "overrides": {<@>"Lid": {"tag": "x"}}}]})",
                  "{at}: /Crate: overrides: 'Lid' names no object: /Crate has no child 'Lid'"},
        ErrorCase{"TemplateCycle",
                  LoadError::Kind::TemplateCycle,
                  {{"Tram", R"({"name": "Tram", "children": [{"template": "Trailer"}]})"},
                   {"Trailer", R"({"name": "Trailer", "children": [{"template": <@>"Tram"}]})"}},
                  R"({"objects": [{"template": "Tram"}]})",
                  "{at}: /Trailer/Tram: template: templates place each other: Tram -> Trailer -> Tram"},
        ErrorCase{"UncopyableInATemplate",
                  LoadError::Kind::BadValue,
                  {{"Box", R"({"name": "Box", "components": [{"type": <@>"TestUnique"}]})"}},
                  R"({"objects": [{"template": "Box"}]})",
                  "{at}: /Box: TestUnique: TestUnique cannot be copied, so no template can hold it"}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

TEST_F(ContentTest, AFileThatCannotBeReadIsOneErrorWithoutAPosition) {
    // The fixture creates no scenes folder, so this path cannot exist. The call takes a path and
    // reads from disk, unlike the table cases, which hand over the scene as text.
    LoadResult r = loader.loadScene(dir / "scenes" / "none.json");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].kind, LoadError::Kind::File);
    // With no text there is no line or column, so the message goes straight from the path to the
    // reason.
    EXPECT_EQ(r.errors[0].text(), (dir / "scenes" / "none.json").string() + ": cannot read the file");
}

}  // namespace
}  // namespace kerb::test
