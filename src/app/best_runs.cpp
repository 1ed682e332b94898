/*
 * Ranks runs by the JSON result line each replay carries and holds one winner per level in the
 * preference store. An offered run is measured against the one read back from the level's record,
 * and overwrites that record only when it wins.
 */
#include "app/best_runs.h"

#include <nlohmann/json.hpp>

#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

struct Standing {
    bool completed = false;
    int stars = 0;
    int timeLeft = 0;
};

// What a run's result line says of it; a line that cannot be read stands for nothing.
Standing standing(const Replay& run) {
    // With exceptions off, broken text parses to a discarded value, which is no object and so
    // gives the default standing: not completed.
    nlohmann::json result = nlohmann::json::parse(run.result, nullptr, false);
    if (!result.is_object()) return {};
    Standing s;
    s.completed = result.value("result", "") == "completed";
    s.stars = result.value("stars", 0);
    s.timeLeft = result.value("time_left", 0);
    return s;
}

}  // namespace

bool BestRuns::better(const Replay& a, const Replay& b) {
    Standing x = standing(a), y = standing(b);
    if (x.completed != y.completed) return x.completed;
    if (x.stars != y.stars) return x.stars > y.stars;
    return x.timeLeft > y.timeLeft;
}

bool BestRuns::offer(PreferenceStore& store, const Replay& run) {
    if (!standing(run).completed) return false;
    std::optional<Replay> kept = best(store, run.level, run.simulation);
    // A tie keeps the older run, since better() is strict at its last step.
    if (kept && !better(run, *kept)) return false;
    store.writeRecord(key(run.level), run.encode());
    return true;
}

std::optional<Replay> BestRuns::best(const PreferenceStore& store, int level, std::optional<uint64_t> simulation) {
    std::optional<std::string> bytes = store.readRecord(key(level), Replay::kMaxFileBytes);
    if (!bytes) return std::nullopt;
    std::string ignored;
    std::optional<Replay> run = Replay::decode(*bytes, simulation, ignored);
    // A record holding another level's run counts as none, so the next completed run replaces it.
    if (run && run->level != level) return std::nullopt;
    return run;
}

}  // namespace kerb::app
