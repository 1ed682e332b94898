#pragma once
#include <optional>
#include <string>

namespace kerb::app {

// What the player or a test asked for on the command line.
struct Options {
    enum class Mode { Window, Headless, Script, CheckContent, Screenshot, Replay, ExportReplay };
    Mode mode = Mode::Window;
    int level = 1;
    bool levelGiven = false;  // a window or screenshot then starts in that level instead of the menu
    int bus = 0;
    bool autopilot = false;
    uint64_t seed = 1;
    std::string dataDir;      // empty: the per-user data folder
    std::string contentDir;   // empty: looked for (ContentFolder)
    std::string scriptFile;
    std::string screenshotFile;
    std::string replayFile;  // --replay, or where --export-replay writes
    int exportLevel = 0;
    int frames = 60;
    double maxSeconds = 0.0;  // 0: until the level ends
    bool figures = false;     // a headless level run reports its traffic, walker and radar figures
    int trafficScale = 1;     // benchmarks: the spawners keep this many times the usual traffic
    bool gles = false;
    bool lowDetail = false;  // the window draws with less detail, for weak devices
    bool verbose = false;     // debug lines to stderr too
};

// Parses argv. On --help or a bad option it prints to stdout/stderr and returns the exit code to use.
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};
ParseResult parseCommandLine(int argc, char** argv);

}  // namespace kerb::app
