#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "game_session.h"
#include "program_run.h"
#include "support/file_text.h"

namespace kerb::test {
namespace {

// A headless level logs the bay sensors' lines, letter for letter, into the log file in the state
// folder; stderr shows them only with --verbose.
TEST(LogFile, DebugLinesGoToTheFileAndToStderrOnlyWhenVerbose) {
    for (bool verbose : {false, true}) {
        TempFolder state, data;
        ProgramRun r = runProgram("--headless --level 1 --autopilot --data-dir " + data.path().string() +
                                      (verbose ? " --verbose" : ""),
                                  "env XDG_STATE_HOME=" + state.path().string());
        EXPECT_EQ(r.code, 0) << r.errors;
        std::string log = fileText(state.path() / "kerbside" / "kerbside.log");
        EXPECT_NE(log.find(" debug   Cube1\n"), std::string::npos) << log;
        EXPECT_NE(log.find(" debug   complete\n"), std::string::npos) << log;
        EXPECT_EQ(("\n" + r.errors).find("\nCube1\n") != std::string::npos, verbose) << r.errors;
    }
}

// A fatal signal leaves a note with a backtrace in the log, and stderr says where it is.
TEST(LogFile, ACrashLeavesANoteWithABacktrace) {
    TempFolder state, data, files;
    std::filesystem::path script = files.path() / "long.session", err = files.path() / "err";
    std::ofstream session(script);
    for (int i = 0; i < 20; ++i) session << "wait 3600\n";  // far longer than the test waits
    session.close();
    std::filesystem::path log = state.path() / "kerbside" / "kerbside.log";
    std::string command = "XDG_STATE_HOME=" + state.path().string() + " " + KERB_BINARY_DIR +
                          "/kerbside --headless --script " + script.string() + " --data-dir " + data.path().string() +
                          " 2>" + err.string() + " & pid=$!; for i in $(seq 400); do grep -q started " +
                          log.string() + " 2>/dev/null && break; sleep 0.05; done; kill -ABRT $pid; wait $pid";
    int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGABRT);
    std::string text = fileText(log);
    size_t note = text.find("kerbside crashed (SIGABRT); backtrace:\n");
    ASSERT_NE(note, std::string::npos) << text;
    EXPECT_NE(text.find("end of the crash note\n", note), std::string::npos) << text;
    EXPECT_NE(text.find("kerbside(", note), std::string::npos) << "frames of the program itself\n" << text;
    EXPECT_NE(fileText(err).find("a note with a backtrace is in " + log.string()), std::string::npos) << fileText(err);
}

}  // namespace
}  // namespace kerb::test
