/*
 * Starts the program: parses the command line, opens the log, finds the content and hands control
 * to the one mode the options chose. That mode's function supplies the exit code; failing to find
 * the content, mount a pack or create the game returns 2. A pack has to be mounted before any mode
 * runs, since they all work from the same content path.
 */
#include <iostream>

#include "app/command_line.h"
#include "app/content_folder.h"
#include "app/game.h"
#include "app/headless_level_run.h"
#include "app/replay_run.h"
#include "app/scripted_session.h"
#include "app/windowed_session.h"
#include "platform/content/content_check.h"
#include "platform/core/crash_note.h"
#include "platform/core/file_layer.h"
#include "platform/core/log.h"
#include "platform/store/data_folder.h"

using kerb::app::Options;

namespace {

// Every line of the log goes to the log file in the per-user state folder; a crash leaves its note there.
void startLogFile(int argc, char** argv) {
    std::filesystem::path folder = kerb::DataFolder::perUserState();
    if (folder.empty()) return;
    std::string file = (folder / "kerbside.log").string();
    if (!kerb::Log::setFile(file)) {
        kerb::Log::warning("log: cannot write " + file + "; the log goes to stderr only");
        return;
    }
    // Installed only once the log file has been accepted, since the note goes to that same file.
    kerb::CrashNote::install(file);
    std::string command = "kerbside " KERB_VERSION " started:";
    for (int i = 0; i < argc; ++i) command += std::string(" ") + argv[i];
    kerb::Log::line(command);
}

}  // namespace

int main(int argc, char** argv) {
    kerb::app::ParseResult parsed = kerb::app::parseCommandLine(argc, argv);
    // No options means that parsing has already settled how the program ends, so its exit code is
    // passed on.
    if (!parsed.options) return parsed.exitCode;
    const Options& o = *parsed.options;
    kerb::Log::setVerbose(o.verbose);
    startLogFile(argc, argv);
    kerb::app::ContentFolder::Found found = kerb::app::ContentFolder::find(o.contentDir);
    if (found.path.empty()) {
        std::cerr << "kerbside: " << found.error << "\n";
        return 2;
    }
    const std::filesystem::path& content = found.path;
    // A content pack (tools/pack) is read in place of the folder: its files appear under its own path.
    std::error_code ec;
    // With an error code, a failed query answers false instead of throwing, and the path is then
    // taken for a folder.
    if (std::filesystem::is_regular_file(content, ec)) {
        std::string error;
        if (!kerb::FileLayer::mountPack(content, content, &error)) {
            std::cerr << "kerbside: " << error << "\n";
            return 2;
        }
    }

    if (o.mode == Options::Mode::CheckContent) {
        // This mode returns before Game::create, so the component types are registered here, ahead
        // of the check.
        kerb::app::Game::registerComponentTypes();
        return kerb::runContentCheck(content.string(), std::cout, kerb::app::Game::contentNeeds());
    }

    kerb::app::Game::Config config{content, o.dataDir, o.mode != Options::Mode::Window, o.seed, o.trafficScale};
    // Playback takes the config and not a Game, so it branches off before one is created.
    if (o.mode == Options::Mode::Replay) return kerb::app::runReplayFile(config, o.replayFile, std::cout, std::cerr);
    std::unique_ptr<kerb::app::Game> game = kerb::app::Game::create(config, std::cerr);
    if (!game) return 2;
    if (o.mode == Options::Mode::Headless)
        return kerb::app::runHeadlessLevel(*game, {o.level, o.bus, o.autopilot, o.maxSeconds, o.figures}, std::cout, std::cerr);
    if (o.mode == Options::Mode::ExportReplay)
        return kerb::app::exportBestRun(*game, o.exportLevel, o.replayFile, std::cout, std::cerr);
    if (o.mode == Options::Mode::Script) return kerb::app::runScriptFile(*game, o.scriptFile, std::cout, std::cerr);
    // Level 0 tells the window that no level was given on the command line, which o.level alone
    // would not show.
    return kerb::app::WindowedSession::run(*game, {o.gles, o.screenshotFile, o.frames, o.levelGiven ? o.level : 0, o.bus, o.autopilot, o.lowDetail});
}
