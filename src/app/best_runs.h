#pragma once
#include <optional>
#include <string>

#include "app/replay.h"

namespace kerb {
class PreferenceStore;
}

namespace kerb::app {

// Each level's best completed run, kept as a replay in the store's records ("BestRun1" .. "BestRun12"):
// the one with the most stars, then the most time left. Failed runs are never kept; a kept run that this
// build cannot play (another format or simulation, or damaged) gives way to any completed one.
class BestRuns {
public:
    static std::string key(int level) { return "BestRun" + std::to_string(level); }

    // Keeps `run` when it is completed and better than the level's kept one. True when it was kept.
    static bool offer(PreferenceStore& store, const Replay& run);
    // The level's kept run, when this build can play it (recorded by `simulation`), or with no
    // `simulation` whenever it can be read (a ghost recorded before the game was updated still shows).
    static std::optional<Replay> best(const PreferenceStore& store, int level, std::optional<uint64_t> simulation);
    // Whether `a` beats `b`: completed, then more stars, then more time left.
    static bool better(const Replay& a, const Replay& b);
};

}  // namespace kerb::app
