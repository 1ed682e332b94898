/*
 * Checks looking up texts by key with places filled in, and comparing the language files of a
 * folder. The first test uses a table held in memory; the second writes three JSON files to a
 * temporary folder and searches the reported lines by words, so the order of the problems does not
 * matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/content/string_file.h"
#include "platform/core/log.h"
#include "platform/store/temp_folder.h"

namespace kerb::test {
namespace {

TEST(StringTable, FillsInItsPlacesAndReadsAMissingKeyAsItself) {
    StringTable table(std::map<std::string, std::string, std::less<>>{{"menu.locked", "Complete level {level} first, {name}: level {level}."}});
    // A filled-in value is not scanned again: {name} becomes the literal {level}, while both
    // original {level} places become 3.
    EXPECT_EQ(table.format("menu.locked", {{"level", "3"}, {"name", "{level}"}}), "Complete level 3 first, {level}: level 3.");
    EXPECT_EQ(StringTable::placeholders(table.text("menu.locked")), (std::vector<std::string>{"level", "name", "level"}));
    // Starts the count below from an empty log; the two lookups that follow must add one line
    // naming the key.
    Log::clear();
    EXPECT_EQ(table.text("menu.gone"), "menu.gone");
    EXPECT_EQ(table.text("menu.gone"), "menu.gone");
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("menu.gone") != std::string::npos; }),
              1)
        << "logged once";
}

// Another language must say everything English says, with the same places to fill in, and nothing else.
TEST(StringFolder, EveryLanguageHasTheKeysAndPlacesOfTheDefaultOne) {
    TempFolder folder;
    std::ofstream(folder.path() / "en.json") << R"({"a": "Level {n}", "b": "Back", "c": "Cash"})";
    std::ofstream(folder.path() / "de.json") << R"({"a": "Stufe", "b": "Zurueck", "d": "Extra"})";
    std::ofstream(folder.path() / "fr.json") << R"({"a": "Niveau {n}", "b": 3, "c": "Argent"})";
    std::vector<LoadError> problems = checkStringFolder(folder.path());
    std::vector<std::string> lines;
    for (const LoadError& p : problems) lines.push_back(p.text());
    // Four in all: de.json lacks {n} in a, lacks c and adds d, and fr.json has a number for b. The
    // exact count also rules out a second complaint about that b.
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    auto said = [&](const std::string& file, const std::string& words) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(file) != std::string::npos && l.find(words) != std::string::npos;
        });
    };
    EXPECT_TRUE(said("de.json", "fills in other places than en.json does"));
    EXPECT_TRUE(said("de.json", "has no text for this key of en.json"));
    EXPECT_TRUE(said("de.json", "is no key of en.json"));
    EXPECT_TRUE(said("fr.json", "a text is a string"));
    EXPECT_TRUE(checkStringFolder(folder.path() / "none").empty()) << "no string folder, nothing to check";
}

}  // namespace
}  // namespace kerb::test
