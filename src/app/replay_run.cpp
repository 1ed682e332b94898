/*
 * Plays a recorded run through the game again and compares the result lines, or writes a stored
 * best run to a file. runReplayFile() loads the replay, play() builds a headless game on a scratch
 * folder, and playIn() feeds that game the recorded values, clicks, inputs and steps until its
 * LevelRecorder stops. The stored values must be written and the recorder started before the
 * gameplay scene loads. Failures travel back as an Outcome without a result, and the callers turn
 * them into exit codes.
 */
#include "app/replay_run.h"

#include <stdlib.h>

#include <ostream>
#include <system_error>

#include "app/best_runs.h"
#include "app/level_recorder.h"
#include "app/player_input.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace kerb::app {
namespace {

namespace fs = std::filesystem;

constexpr int kGameplayScene = 1;

// A private folder that is gone again when this goes.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "kerbside-replay-XXXXXX").string();
        // mkdtemp writes the real name over the six X's in `pattern`. If it fails, path_ stays
        // empty, which play() reports and the destructor skips.
        if (!error && ::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        // The overload with an error code reports failure without throwing, as a destructor must.
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

ReplayRun::Outcome ReplayRun::playIn(Game& game, const Replay& replay, const std::function<void()>& afterFrame) {
    Engine& engine = game.engine();
    PreferenceStore& store = game.store();
    for (const auto& [key, value] : replay.prefs) store.writeInt(key, value);
    // Written after the recorded preferences, so the replay's own level and bus win if those keys
    // are in the list too.
    store.writeInt(game::PrefKeys::LevelLoad, replay.level);
    store.writeInt(game::PrefKeys::SelectedVehicle, replay.bus);
    LevelRecorder& recorder = game.recorder();
    recorder.startFrom(replay);
    engine.loadScene(kGameplayScene);
    // This frame performs the scene switch and takes the recorded step for it; the checks below
    // can tell only afterwards whether the level runs.
    engine.frame(replay.loadStep);
    if (!game::G_manager::Instance() || engine.activeScene() != kGameplayScene || !recorder.recording())
        return {std::nullopt, "the gameplay scene did not start"};
    InputSystem& input = *engine.system<InputSystem>();
    UiSystem* ui = engine.system<UiSystem>();
    size_t click = 0;
    for (size_t i = 0; i < replay.frames.size() && recorder.recording(); ++i) {
        // `click` moves forward only, so the clicks must be sorted by frame. With beforeFrame
        // values 5, 5 and 9, two are delivered before frame 5 and one before frame 9.
        for (; click < replay.clicks.size() && replay.clicks[click].beforeFrame == i; ++click) {
            GameObject* o = engine.findPath(replay.clicks[click].button);
            Button* b = o ? o->getComponent<Button>() : nullptr;
            if (!b || !ui) return {std::nullopt, "the run clicks " + replay.clicks[click].button + ", which is not there"};
            ui->click(*b);
        }
        input.playBack(replay.frames[i].input);
        engine.frame(replay.frames[i].step);
        PlayerInput::answerEscape(engine, input);  // as the window and a script answer it
        if (afterFrame) afterFrame();
    }
    // Still recording means the input ran out first; stopped without a finished run means there is
    // no result to read.
    if (recorder.recording() || !recorder.finished()) return {std::nullopt, "the replayed run had not ended when its input did"};
    return {recorder.finished()->result, ""};
}

ReplayRun::Outcome ReplayRun::play(const Replay& replay, Game::Config config, std::ostream& errors) {
    ScratchFolder scratch;
    if (scratch.path().empty()) return {std::nullopt, "no scratch folder can be made for it"};
    config.dataDir = scratch.path();
    config.headless = true;
    config.trafficScale = 1;  // every kept run was played in the usual traffic
    std::unique_ptr<Game> game = Game::create(config, errors);
    if (!game) return {std::nullopt, "the game cannot start"};
    Outcome outcome = playIn(*game, replay);
    // Ends the game while its data folder still exists. The outcome owns its strings, so it
    // outlives the game.
    game.reset();
    return outcome;
}

int runReplayFile(const Game::Config& config, const fs::path& file, std::ostream& out, std::ostream& errors) {
    std::string why;
    std::optional<Replay> replay = Replay::load(file, Replay::simulationHash(config.contentDir), why);
    if (!replay) {
        errors << "kerbside: " << file.string() << " cannot be replayed: " << why << "\n";
        return 2;
    }
    ReplayRun::Outcome outcome = ReplayRun::play(*replay, config, errors);
    if (!outcome.result) {
        errors << "kerbside: " << file.string() << " cannot be replayed: " << outcome.problem << "\n";
        return 2;
    }
    out << *outcome.result << std::endl;
    // The whole lines are compared as text, so a difference of one character gives exit code 1.
    if (*outcome.result == replay->result) return 0;
    errors << "kerbside: the replay of " << file.string() << " ended differently from the recorded run\n  recorded: "
           << replay->result << "\n  replayed: " << *outcome.result << "\n";
    return 1;
}

int exportBestRun(Game& game, int level, const fs::path& file, std::ostream& out, std::ostream& errors) {
    // The hash of the content folder goes into the search, so finding nothing can also mean that
    // no stored run fits this content.
    std::optional<Replay> run = BestRuns::best(game.store(), level, Replay::simulationHash(game.config().contentDir));
    if (!run) {
        errors << "kerbside: no completed run of level " << level << " that this build can play is stored in "
               << game.store().path().parent_path().string() << "\n";
        return 1;
    }
    std::string error = run->save(file);
    if (!error.empty()) {
        errors << "kerbside: " << file.string() << ": " << error << "\n";
        return 2;
    }
    out << "kerbside: wrote the best run of level " << level << " to " << file.string() << ": " << run->result << "\n";
    return 0;
}

}  // namespace kerb::app
