#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/game.h"
#include "app/replay.h"

namespace kerb::app {

// Plays a recorded run back headless on a game of its own, in a fresh data folder that holds the
// recorded run's stored values (so the player's own saves are never touched), and reads its result.
class ReplayRun {
public:
    struct Outcome {
        std::optional<std::string> result;  // the replayed run's result line; nothing when it did not end
        std::string problem;                // why it could not be played to its end
    };
    // `config` gives the content and the seed-free rest; its data folder is replaced by a fresh one.
    static Outcome play(const Replay& replay, Game::Config config, std::ostream& errors);
    // Plays `replay` in `game` as it is: the data folder's values are overwritten with the recorded ones.
    // `afterFrame`, when given, is called after each played frame.
    static Outcome playIn(Game& game, const Replay& replay, const std::function<void()>& afterFrame = {});
};

// `kerbside --replay FILE`: prints the replayed run's JSON result line; exit 0 when it is the recorded
// one, 1 when it differs (both are shown on stderr), 2 when the file cannot be played (why on stderr).
int runReplayFile(const Game::Config& config, const std::filesystem::path& file, std::ostream& out, std::ostream& errors);

// `kerbside --export-replay LEVEL FILE`: writes the level's stored best run to FILE. Exit 0 written, 1
// when no completed run of the level is stored, 2 when the file cannot be written.
int exportBestRun(Game& game, int level, const std::filesystem::path& file, std::ostream& out, std::ostream& errors);

}  // namespace kerb::app
