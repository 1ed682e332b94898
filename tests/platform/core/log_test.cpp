/*
 * Checks where a line goes for each level: to memory, to stderr and to a file that rotates by
 * size. The switches, the lines in memory and the open file belong to Log as a whole, not to a
 * test, so each test clears the lines and puts back what it changed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/store/temp_folder.h"
#include "support/file_text.h"

namespace kerb::test {
namespace {

// What reaches stderr for each level, quiet and verbose; memory keeps every line as bare text.
TEST(Log, StderrGetsWarningsAndErrorsAndDebugOnlyWhenVerbose) {
    Log::clear();
    Log::setEcho(true);
    for (bool verbose : {false, true}) {
        Log::setVerbose(verbose);
        testing::internal::CaptureStderr();
        Log::line("Cube1");
        Log::info("screenshot saved to /tmp/a.png");
        Log::warning("audio: no sound device");
        Log::error("scene not loaded: x");
        std::string err = testing::internal::GetCapturedStderr();
        // Only the debug line "Cube1" depends on the switch. Info is printed without a prefix,
        // while warnings and errors carry theirs.
        std::string expected = std::string(verbose ? "Cube1\n" : "") +
                               "screenshot saved to /tmp/a.png\nwarning: audio: no sound device\nerror: scene not loaded: x\n";
        EXPECT_EQ(err, expected) << "verbose " << verbose;
    }
    Log::setVerbose(false);
    Log::setEcho(false);
    EXPECT_TRUE(Log::contains("Cube1"));
    EXPECT_TRUE(Log::contains("audio: no sound device"));
    Log::clear();
}

// The file gets every line with its level; past its size it moves to .1 and a fresh file starts.
TEST(Log, TheFileHoldsEveryLevelAndRotates) {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "kerbside.log";
    ASSERT_TRUE(Log::setFile(file.string(), 200));
    EXPECT_GE(Log::fileDescriptor(), 0);
    Log::line("Cube1");
    Log::warning("audio: no sound device");
    // The file is read while Log still has it open, so each line must have been written out by the
    // time its call returns.
    std::string first = fileText(file);
    EXPECT_NE(first.find(" debug   Cube1\n"), std::string::npos) << first;
    EXPECT_NE(first.find(" warning audio: no sound device\n"), std::string::npos) << first;
    // Ten more lines carry the file past its 200 bytes, which moves "Cube1" out of the current
    // file.
    for (int i = 0; i < 10; ++i) Log::line("line " + std::to_string(i));
    Log::closeFile();
    EXPECT_EQ(Log::fileDescriptor(), -1);
    std::string rotated = fileText(folder.path() / "kerbside.log.1"), current = fileText(file);
    EXPECT_NE(rotated.find("line"), std::string::npos) << rotated;
    EXPECT_LE(rotated.size(), 200u + 100u) << "one line past the limit at most";
    EXPECT_NE(current.find("line 9"), std::string::npos) << current;
    EXPECT_EQ(current.find("Cube1"), std::string::npos) << "the old lines moved to .1";
    Log::clear();
}

}  // namespace
}  // namespace kerb::test
