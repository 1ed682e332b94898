/*
 * Packs a small folder tree into one file, mounts that pack at a path where nothing exists on
 * disk, and asks the same questions of the real folder and of the mount. SetUp() builds tree and
 * pack anew for each test, and TearDown() drops the mounts. The second test spoils copies of the
 * pack's bytes and expects each to be refused with a message and to leave nothing mounted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/file_layer.h"
#include "platform/store/temp_folder.h"

namespace kerb::test {
namespace {

namespace fs = std::filesystem;

// The parent folders come first because ofstream does not create them. The stream is a temporary,
// so it is closed before write() returns and the file can be read or packed at once.
void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        write(folder.path() / "content" / "settings.json", "{}");
        write(folder.path() / "content" / "scenes" / "menu.json", "{\"objects\": []}");
        write(folder.path() / "content" / "scenes" / "notes.txt", "");
        // The length 7 is given because the text holds a zero byte: built from the pointer alone,
        // the string would stop after "RIFF".
        write(folder.path() / "content" / "sounds" / "horn.wav", std::string("RIFF\0\x01\xff", 7));
        write(folder.path() / "content" / "scenes" / "old" / "gameplay.json", "[]");
        pack = folder.path() / "content.pack";
        std::string error;
        ASSERT_TRUE(FileLayer::writePack(folder.path() / "content", pack, &error)) << error;
    }
    // Mounts are held by FileLayer itself, not by the fixture, so one left behind would still be
    // there for the next test.
    void TearDown() override { FileLayer::unmountAll(); }

    TempFolder folder;
    fs::path pack;
};

// The same questions give the same answers from the folder and from its pack mounted elsewhere.
TEST_F(FileLayerTest, APackMountedAtAFolderReadsLikeTheFolder) {
    fs::path mounted = folder.path() / "mounted";
    std::string error;
    ASSERT_TRUE(FileLayer::mountPack(pack, mounted, &error)) << error;
    for (const fs::path& root : {folder.path() / "content", mounted}) {
        SCOPED_TRACE(root.string());
        EXPECT_EQ(FileLayer::read(root / "settings.json"), "{}");
        EXPECT_EQ(FileLayer::read(root / "sounds" / "horn.wav"), std::string("RIFF\0\x01\xff", 7)) << "bytes as they are";
        EXPECT_EQ(FileLayer::read(root / "scenes" / "old" / "gameplay.json"), "[]");
        EXPECT_EQ(FileLayer::read(root / "scenes" / "../settings.json"), "{}");
        EXPECT_EQ(FileLayer::read(root / "scenes" / "notes.txt"), "") << "an empty file is a file";
        EXPECT_FALSE(FileLayer::read(root / "missing.json"));
        EXPECT_FALSE(FileLayer::read(root / "scenes")) << "a folder is no file";
        EXPECT_TRUE(FileLayer::isFile(root / "scenes" / "menu.json"));
        EXPECT_FALSE(FileLayer::isFile(root / "scenes"));
        EXPECT_TRUE(FileLayer::isFolder(root));
        EXPECT_TRUE(FileLayer::isFolder(root / "scenes" / "old"));
        EXPECT_FALSE(FileLayer::isFolder(root / "scenes" / "menu.json"));
        // "scene" is only the beginning of "scenes", so matching paths by their leading characters
        // alone would wrongly find a folder here.
        EXPECT_FALSE(FileLayer::isFolder(root / "scene"));
        EXPECT_EQ(FileLayer::files(root / "scenes", ".json"), std::vector<fs::path>{root / "scenes" / "menu.json"})
            << "only the folder's own files, not its sub-folders'";
        EXPECT_EQ(FileLayer::files(root / "scenes"), (std::vector<fs::path>{root / "scenes" / "menu.json", root / "scenes" / "notes.txt"}));
        EXPECT_TRUE(FileLayer::files(root / "nothing").empty());
    }
    // Outside its mount point nothing comes from the pack.
    EXPECT_FALSE(FileLayer::isFile(folder.path() / "settings.json"));
    FileLayer::unmountAll();
    EXPECT_FALSE(FileLayer::isFile(mounted / "settings.json"));
}

TEST_F(FileLayerTest, ADamagedPackIsRefusedWithItsReason) {
    std::ifstream in(pack, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second case swaps the first 12 bytes, eight letters and four more, and keeps the rest as
    // it was; the fourth loses a single byte at the end.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not a pack", "PK\x03\x04 a zip file"},
        {"another version", std::string("KERBPACK\x02\0\0\0", 12) + bytes.substr(12)},
        {"cut in its index", bytes.substr(0, 40)},
        {"cut in its files", bytes.substr(0, bytes.size() - 1)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path damaged = folder.path() / "damaged.pack";
        write(damaged, c.bytes);
        std::string error;
        EXPECT_FALSE(FileLayer::mountPack(damaged, folder.path() / "mounted", &error));
        EXPECT_NE(error.find(damaged.string()), std::string::npos) << error;
        // No folder of this name exists on disk, so a true answer could only come from a pack that
        // was mounted in spite of the refusal.
        EXPECT_FALSE(FileLayer::isFolder(folder.path() / "mounted"));
    }
    EXPECT_FALSE(FileLayer::mountPack(folder.path() / "none.pack", folder.path() / "mounted"));
}

}  // namespace
}  // namespace kerb::test
