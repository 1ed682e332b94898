/*
 * Turns argv into one Options value through CLI11 and settles which single mode the program runs
 * in. The parser writes most settings straight into the options, while a few flags land in locals
 * that are folded into the mode afterwards. The caller gets either options with exit code 0, or no
 * options and the code to end with. An export request returns before the other modes are weighed,
 * so it wins over them.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "app/headless_level_run.h"
#include "game/level/level_table.h"
#include "game/traffic/car_instantiate.h"
#include "platform/core/decimal.h"
#include "platform/core/headless_runner.h"

namespace kerb::app {

namespace {

// 0 runs until the level ends; anything else must be at least one frame and no longer than the safety limit.
const CLI::Validator maxSeconds(
    [](const std::string& text) -> std::string {
        // Text that is no number becomes -1 and fails the same test as a negative one.
        std::optional<double> parsed = Decimal::parse(text);
        double v = parsed.value_or(-1.0);
        if (!std::isfinite(v) || v < 0.0) return "not a number of seconds: " + text;
        // An empty string is how a validator reports success. Zero has to pass here, because the
        // next test would refuse it as shorter than a frame.
        if (v == 0.0) return "";
        // With a frame of 1/60 s (about 0.0167), 0.01 is refused and 0.02 goes on to the upper
        // limit.
        if (v < HeadlessRunner::kDefaultStep) return text + " s is shorter than one frame (1/60 s); 0 runs until the level ends";
        if (v > HeadlessLevelRun::kSafetyLimit)
            return text + " s is longer than a headless run may take (" + std::to_string(int(HeadlessLevelRun::kSafetyLimit)) + " s)";
        return "";
    },
    "SECONDS");

}  // namespace

ParseResult parseCommandLine(int argc, char** argv) {
    CLI::App cli{"Kerbside, a city bus driving game"};
    // CLI11 holds references to these variables and fills them during cli.parse(), so whatever an
    // option is bound to must live at least until then.
    Options o;
    bool headless = false, check = false;
    cli.add_flag("--headless", headless, "run without window or audio, as fast as the machine allows");
    cli.add_option("--level", o.level, "level to play headless, 1 to " + std::to_string(game::kLevels))
        ->check(CLI::Range(1, game::kLevels));
    cli.add_option("--bus", o.bus, "bus to drive, 0 to " + std::to_string(game::kBuses - 1))
        ->check(CLI::Range(0, game::kBuses - 1));
    cli.add_flag("--autopilot", o.autopilot, "let the autopilot drive");
    cli.add_option("--seed", o.seed, "seed of the shared random generator");
    cli.add_option("--data-dir", o.dataDir, "folder of the preference store");
    cli.add_option("--content", o.contentDir, "content folder or content pack (default: the installed content)");
    cli.add_option("--max-seconds", o.maxSeconds, "stop a headless run after this many simulated seconds")
        ->check(maxSeconds);
    cli.add_flag("--figures", o.figures, "add traffic, walker and radar figures to a headless level's result");
    cli.add_option("--traffic-scale", o.trafficScale,
                   "benchmark: keep N times the usual traffic, 1 to " + std::to_string(game::Car_Instantiate::kMaxTrafficScale) +
                       " (such runs are never kept as best runs)")
        ->type_name("N")
        ->check(CLI::Range(1, game::Car_Instantiate::kMaxTrafficScale));
    // Whether it is a script the game can read is for the script loader to say, with its reasons.
    cli.add_option("--script", o.scriptFile, "run a scripted session (with --headless)");
    cli.add_option("--replay", o.replayFile, "play a recorded run headless; exit 1 when it ends differently");
    // Both values arrive as strings, so LEVEL gets no range check from the parser and is checked
    // by hand after parsing.
    std::vector<std::string> exportArgs;
    cli.add_option("--export-replay", exportArgs, "write the stored best run of LEVEL to FILE")
        ->expected(2)
        ->type_name("LEVEL FILE");
    cli.add_flag("--check-content", check, "validate all content and list every violation");
    cli.add_option("--screenshot", o.screenshotFile, "render some frames, save a PNG and quit");
    cli.add_option("--frames", o.frames, "frames to render before the screenshot")->check(CLI::PositiveNumber);
    cli.add_flag("--gles", o.gles, "use an OpenGL ES 3.0 context");
    cli.add_flag("--low-detail", o.lowDetail, "draw with less detail for weak devices: a coarser shadow, the minimap redrawn less often");
    cli.add_flag("--verbose", o.verbose, "write the debug lines to stderr too (they always go to the log file)");
    cli.set_version_flag("--version", std::string("kerbside ") + KERB_VERSION, "print the version and quit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version also end the parse by throwing. exit() prints the text or the error
        // and gives 0 for those two; CLI11's own error codes are folded into 2.
        int code = cli.exit(e);
        return {std::nullopt, code == 0 ? 0 : 2};  // 2: a usage error, as for every other bad input
    }
    // o.level is 1 by default, so only the count tells an explicit --level 1 from none.
    o.levelGiven = cli.count("--level") > 0;
    if (!exportArgs.empty()) {
        int level = 0;
        // from_chars stops at the first character that doesn't fit: "3x" yields 3 with end at the
        // x. Comparing end with the end of the text refuses such input.
        auto [end, ec] = std::from_chars(exportArgs[0].data(), exportArgs[0].data() + exportArgs[0].size(), level);
        if (ec != std::errc() || end != exportArgs[0].data() + exportArgs[0].size() || level < 1 || level > game::kLevels) {
            std::fprintf(stderr, "--export-replay: '%s' is no level (1 to %d)\n", exportArgs[0].c_str(), game::kLevels);
            return {std::nullopt, 2};
        }
        o.exportLevel = level;
        // Here the field names the file to write. The return below keeps the mode chain from
        // taking it for a replay to play.
        o.replayFile = exportArgs[1];
        o.mode = Options::Mode::ExportReplay;
        return {o, 0};
    }
    // The order is the precedence when several are given: --headless with --screenshot renders a
    // screenshot, and --replay beats both. When nothing matches, the mode stays Window.
    if (check)
        o.mode = Options::Mode::CheckContent;
    else if (!o.replayFile.empty())
        o.mode = Options::Mode::Replay;
    else if (!o.screenshotFile.empty())
        o.mode = Options::Mode::Screenshot;
    else if (headless && !o.scriptFile.empty())
        o.mode = Options::Mode::Script;
    else if (headless)
        o.mode = Options::Mode::Headless;
    else if (!o.scriptFile.empty()) {
        // Reached only when no earlier mode was chosen; a script given with --replay, for
        // instance, is passed over without this error.
        std::fprintf(stderr, "--script runs headless: add --headless\n");
        return {std::nullopt, 2};
    }
    return {o, 0};
}

}  // namespace kerb::app
