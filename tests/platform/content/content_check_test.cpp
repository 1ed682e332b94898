/*
 * Runs the content check over small folders written on the spot and compares its findings word for
 * word. One set of files breaks rules in several places, to show that a single run collects
 * problems from templates and scenes alike instead of stopping at the first. The command tests
 * cover the same check through its exit code and printed summary, for flawed, valid, empty and
 * absent folders.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "content_fixture.h"
#include "platform/content/content_check.h"

namespace kerb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A template and two scenes that break the scene contract in several places, and one scene that does
// not load at all.
void writeFlawedContent(const TempContent& c) {
    c.copyGameSettings();
    c.write("templates/Meter.json", R"({"name": "Meter", "components": [
      {"type": "TestSpinner", "fields": {"speed": 2}},
      {"type": "TestGauge", "fields": {"fill": 2, "marks": [1, 2, 3], "spinner": {"object": ".", "component": "TestSpinner"}}}]})");
    // Panel has neither marks nor a spinner and so yields two problems. The Meter instance
    // overrides `fill` with 0.5, which cures the template's fault there, so it adds none.
    c.write("scenes/a.json", R"({"objects": [
      {"name": "Panel", "components": [{"type": "TestGauge", "fields": {"fill": 0.5}}]},
      {"template": "Meter", "overrides": {".": {"components": [{"type": "TestGauge", "fields": {"fill": 0.5}}]}}}]})");
    // The misspelt field name keeps this scene from loading.
    c.write("scenes/b.json", R"({"objects": [{"name": "Odd", "layer": "Water",
      "components": [{"type": "TestSpinner", "fields": {"sped": 1}}]}]})");
}

class Checking : public ContentTest {};

TEST_F(Checking, FindsEveryViolationOfEveryFileInOneRun) {
    writeFlawedContent(folder);
    ContentCheck check(engine, dir);
    std::vector<LoadError> problems = check.run();
    std::vector<std::string> texts;
    for (const LoadError& p : problems) texts.push_back(p.text());
    std::string meter = (dir / "templates" / "Meter.json").string();
    std::string a = (dir / "scenes" / "a.json").string();
    std::string b = (dir / "scenes" / "b.json").string();
    // ElementsAre also fixes the order: templates before scenes, and the scenes by file name.
    EXPECT_THAT(texts,
                ElementsAre(meter + ":3:7: /Meter: TestGauge: fill must lie in 0..1",
                            a + ":2:40: /Panel: TestGauge: needs 3 marks, has 0",
                            a + ":2:40: /Panel: TestGauge: the check stopped: reference is not set",
                            b + ":2:57: /Odd: TestSpinner.sped: TestSpinner has no field 'sped' "
                                "(fields: on, turns, speed, label, axis, tint, target, targets, buddy, clip, steps)"));
    EXPECT_EQ(problems[0].kind, LoadError::Kind::Contract);
    EXPECT_EQ(check.templatesChecked(), 1);
    // Counts files examined, not files that passed: `b.json` is included although it does not
    // load.
    EXPECT_EQ(check.scenesChecked(), 2);
    // The check ran no component: the scenes were taken down before anything was created.
    EXPECT_EQ(engine.find("Panel"), nullptr);
}

TEST(ContentCheckCommand, ListsTheProblemsAndFailsThenPassesCleanContent) {
    // These tests use no fixture, so the component types named in the JSON are registered here.
    registerTestComponents();
    TempContent flawed;
    writeFlawedContent(flawed);
    std::ostringstream out;
    EXPECT_EQ(runContentCheck(flawed.dir.string(), out), 1);
    EXPECT_THAT(out.str(), HasSubstr("needs 3 marks, has 0\n"));
    // The same four problems as in the test above, now followed by a summary line. Any problem
    // makes the exit code 1.
    EXPECT_THAT(out.str(), HasSubstr("\ncontent check: 4 problems in " + flawed.dir.string() +
                                     " (settings, 1 templates, 2 scenes)\n"));

    TempContent clean;
    clean.copyGameSettings();
    // No template is written, so the summary must read 0 templates and the check still passes.
    clean.write("scenes/menu.json", R"({"objects": [{"name": "Menu", "layer": "UI"}]})");
    std::ostringstream quiet;
    EXPECT_EQ(runContentCheck(clean.dir.string(), quiet), 0);
    EXPECT_EQ(quiet.str(), "content check: " + clean.dir.string() + " passed (settings, 0 templates, 1 scenes)\n");
}

TEST(ContentCheckCommand, AFolderWithoutSettingsOrAtAllFails) {
    TempContent empty;
    std::ostringstream out;
    // The folder exists but has no `settings.json`, which is reported as a file that cannot be
    // read. The second run names a folder that does not exist and gets its own message; both
    // return 1.
    EXPECT_EQ(runContentCheck(empty.dir.string(), out), 1);
    EXPECT_THAT(out.str(), HasSubstr((empty.dir / "settings.json").string() + ": cannot read the file\n"));
    std::ostringstream none;
    EXPECT_EQ(runContentCheck((empty.dir / "nothing").string(), none), 1);
    EXPECT_THAT(none.str(), HasSubstr("no content folder here"));
}

}  // namespace
}  // namespace kerb::test
