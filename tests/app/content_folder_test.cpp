#include <gtest/gtest.h>

#include <fstream>

#include "app/content_folder.h"
#include "platform/store/temp_folder.h"

namespace kerb::test {
namespace {

using app::ContentFolder;
namespace fs = std::filesystem;

void makeContent(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "settings.json") << "{}";
}

// The places in their order: each one is taken only when every place before it is missing.
TEST(ContentFolder, IsLookedForInOrder) {
    TempFolder root;
    const fs::path prefix = root.path() / "prefix", bin = prefix / "bin", installed = prefix / "share" / "kerbside";
    const fs::path build = root.path() / "build", linked = build / "content";
    const fs::path given = root.path() / "given", env = root.path() / "env";
    fs::create_directories(bin);
    makeContent(installed);
    makeContent(linked);
    struct Case {
        fs::path given;
        const char* environment;
        fs::path program;
        fs::path expected;
    };
    for (const Case& c : {Case{given, env.c_str(), bin, given}, Case{{}, env.c_str(), bin, env},
                          Case{{}, "", bin, installed}, Case{{}, nullptr, bin, installed},
                          Case{{}, nullptr, build, linked}}) {
        ContentFolder::Found found = ContentFolder::find(c.given, c.environment, c.program);
        EXPECT_EQ(found.path, c.expected) << found.error;
        EXPECT_EQ(found.error, "");
    }
}

// A folder without the settings file is no content folder; the message lists where the game looked.
TEST(ContentFolder, NothingFoundSaysWhereItLooked) {
    TempFolder root;
    fs::create_directories(root.path() / "bin");
    fs::create_directories(root.path() / "share" / "kerbside");  // empty: a half-removed install
    ContentFolder::Found found = ContentFolder::find({}, nullptr, root.path() / "bin");
    EXPECT_TRUE(found.path.empty());
    EXPECT_NE(found.error.find((root.path() / "share" / "kerbside").string()), std::string::npos) << found.error;
    EXPECT_NE(found.error.find("--content"), std::string::npos) << found.error;
}

// The test programs sit in the build folder, like the game: it finds the source tree's content there.
TEST(ContentFolder, TheBuildFolderLeadsToTheSourceContent) {
    ContentFolder::Found found = ContentFolder::find({}, nullptr, ContentFolder::programFolder());
    ASSERT_FALSE(found.path.empty()) << found.error;
    EXPECT_TRUE(fs::equivalent(found.path, fs::path(KERB_SOURCE_DIR) / "content"));
}

}  // namespace
}  // namespace kerb::test
