/*
 * Plays one level to its end or to a time limit and turns it into a result. The level and bus go
 * into the store, the gameplay scene loads in one frame, then a runner steps the engine and calls
 * back after each frame. That callback drives the bus, feeds the watch and the traffic figures,
 * and writes progress. The watch's outcome stops the runner, and the result is read while the
 * level's controller can still be asked for its coins and score.
 */
#include "app/headless_level_run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>

#include "app/autopilot.h"
#include "app/fixed_text.h"
#include "app/game.h"
#include "app/level_watch.h"
#include "app/traffic_figures.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "game/stops/stop_score.h"
#include "platform/core/headless_runner.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"

namespace kerb::app {
namespace {

using Clock = std::chrono::steady_clock;

// The index of gameplay.json in Game::sceneFiles(); the two must stay in step.
constexpr int kGameplayScene = 1;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// What a failed load left in the log: the loader's and the engine's complaints.
void explainLoad(std::ostream& errors) {
    // Lines are picked by how they begin, so a message reworded where it is logged would drop out
    // here.
    for (const std::string& line : Log::lines())
        if (line.starts_with("scene not loaded") || line.starts_with("scene contract") || line.starts_with("engine error"))
            errors << "  " << line << "\n";
}

}  // namespace

// A run cut off by its time limit also reads "failed", as only a completed level sets the flag.
// The stops and the figures arrive as ready JSON text: the stops need the brackets added here, the
// figures are bare members and need only a comma, left out when there are none.
std::string HeadlessLevelRun::Result::json() const {
    return "{\"level\": " + std::to_string(level) + ", \"bus\": " + std::to_string(bus) + ", \"result\": \"" +
           (completed ? "completed" : "failed") + "\", \"sim_seconds\": " + fixed(simSeconds, 2) +
           ", \"time_left\": " + std::to_string(timeLeft) + ", \"stops_served\": " + std::to_string(stopsServed) +
           ", \"cash\": " + std::to_string(cash) + ", \"traffic_near_mean\": " + fixed(trafficNearMean, 2) +
           ", \"traffic_near_max\": " + std::to_string(trafficNearMax) + ", \"coins\": " + std::to_string(coins) +
           ", \"stars\": " + std::to_string(stars) + ", \"stops\": [" + stops + "]" + (figures.empty() ? "" : ", " + figures) + "}";
}

// Reads the level as it stands at the call, so it belongs after the last frame has been observed.
// Cash comes from the store, coins and stars from the level's controller.
HeadlessLevelRun::Result HeadlessLevelRun::readResult(Game& game, const LevelWatch& watch, const TrafficFigures& traffic,
                                                      int level, int bus, double simSeconds) {
    PreferenceStore& store = game.store();
    Result r;
    r.level = level;
    r.bus = bus;
    r.completed = watch.outcome() == LevelWatch::Outcome::Completed;
    r.simSeconds = simSeconds;
    r.timeLeft = watch.timeLeft();
    r.stopsServed = watch.stopsServed();
    r.cash = store.readInt(game::PrefKeys::Cash);
    r.trafficNearMean = traffic.nearMean();
    r.trafficNearMax = traffic.nearMax();
    // Without a controller or a score component, the coins, stars and stops keep their defaults of
    // zero and empty.
    if (const game::G_manager* g = game::G_manager::Instance().get()) {
        r.coins = g->coins;
        if (const auto* score = g->gameObject().getComponent<game::StopScore>()) {
            r.stars = score->levelStars();
            // The text built so far decides the comma: the first card gets none, later ones get
            // one in front. "shown" is written only when true.
            for (const game::StopScore::Card& c : score->cards())
                r.stops += std::string(r.stops.empty() ? "" : ", ") + "{\"stop\": " + std::to_string(c.stop) +
                           ", \"stars\": " + std::to_string(c.stars) + ", \"seconds\": " + fixed(c.seconds, 1) +
                           ", \"offset_m\": " + fixed(c.offset, 2) + ", \"angle_deg\": " + fixed(c.angle, 1) +
                           ", \"speed_kmh\": " + fixed(c.speedKmh, 1) + ", \"contacts\": " + std::to_string(c.contacts) + (c.shown ? ", \"shown\": true" : "") + "}";
        }
    }
    return r;
}

std::optional<HeadlessLevelRun::Result> HeadlessLevelRun::run(std::ostream& progress, std::ostream& errors,
                                                              const std::function<void()>& afterFrame) {
    Engine& engine = game_.engine();
    PreferenceStore& store = game_.store();
    // Both are written before the load; GhostSpawner, for one, reads LevelLoad to find the best
    // run once the bus is out.
    store.writeInt(game::PrefKeys::LevelLoad, options_.level);
    store.writeInt(game::PrefKeys::SelectedVehicle, options_.bus);

    const float step = HeadlessRunner::kDefaultStep;
    Clock::time_point loadStart = Clock::now();
    engine.loadScene(kGameplayScene);
    engine.frame(step);  // the scene switches at the end of this frame
    loadMilliseconds_ = secondsSince(loadStart) * 1000.0;
    // Both are checked, since a controller alone does not prove that the gameplay scene is the
    // active one.
    if (!game::G_manager::Instance() || engine.activeScene() != kGameplayScene) {
        errors << "kerbside: the gameplay scene did not start: it has no level controller\n";
        explainLoad(errors);
        return std::nullopt;
    }

    std::unique_ptr<Autopilot> autopilot = options_.autopilot ? std::make_unique<Autopilot>(engine) : nullptr;
    LevelWatch watch;
    TrafficFigures traffic(engine, options_.figures);
    // Starts at 1 because the loading frame above counts as simulated time.
    long frames = 1;
    double nextReport = kProgressInterval;
    auto simSeconds = [&] { return double(frames) * step; };
    auto report = [&](const std::string& what) {
        progress << "t=" << fixed(simSeconds(), 1) << "s " << what << ", " << watch.timeLeft() << " s left, "
                 << plural(traffic.nearNow(), "traffic car", "traffic cars") << " within 50 m\n";
    };
    auto everyFrame = [&] {
        // Counted first, so the times reported below include the frame just run.
        ++frames;
        // The player dismisses the objectives panel; without the autopilot the bus then stands idle.
        if (game::G_manager* level = game::G_manager::Instance().get(); level && LevelWatch::behindObjectives(*level))
            LevelWatch::dismissObjectives(engine, *level);
        if (autopilot) autopilot->drive();
        if (afterFrame) afterFrame();
        // Taken before the watch looks at the frame, so a rise shows that a stop was served in it.
        // Two stops in one frame would give one line with the new total.
        int served = watch.stopsServed();
        watch.observe();
        traffic.observe(step);
        if (watch.stopsServed() > served) report("stop " + std::to_string(watch.stopsServed()) + " served");
        if (simSeconds() >= nextReport) {
            report(plural(watch.stopsServed(), "stop served", "stops served"));
            // Moved on from the last mark rather than from the present time, so the reports stay
            // at 30, 60, 90 seconds without drifting.
            nextReport += kProgressInterval;
        }
    };
    // Zero or a negative limit means the safety limit of 3600 simulated seconds.
    double limit = options_.maxSeconds > 0.0 ? options_.maxSeconds : kSafetyLimit;
    // The pool's counts already include copies made during the load; the differences taken after
    // the run leave those out.
    const long copiesAtStart = engine.copyPool().copies(), reusesAtStart = engine.copyPool().reuses();
    Clock::time_point runStart = Clock::now();
    // One step is taken off the limit for the loading frame: with 10 seconds asked for, the runner
    // gets 10 s less 1/60 s.
    HeadlessRunner(engine, step).run([&] { return watch.outcome() != LevelWatch::Outcome::Running; },
                                     limit - step, everyFrame);
    wallSeconds_ = secondsSince(runStart);
    copies_ = engine.copyPool().copies() - copiesAtStart;
    reuses_ = engine.copyPool().reuses() - reusesAtStart;
    trafficAliveMean_ = traffic.aliveMean();

    Result r = readResult(game_, watch, traffic, options_.level, options_.bus, simSeconds());
    if (options_.figures) r.figures = traffic.json();
    if (watch.outcome() == LevelWatch::Outcome::Running)
        progress << "t=" << fixed(r.simSeconds, 1) << "s stopped before the level ended\n";
    // A run that hit its limit still returns a result; nothing is returned only when the scene did
    // not start.
    return r;
}

// Progress and the JSON share `out`, with the JSON as the last line, so a reader can take that
// line alone. Timing depends on the machine and goes to `errors`. When the level could not be run,
// no JSON is written.
int runHeadlessLevel(Game& game, const HeadlessLevelRun::Options& options, std::ostream& out, std::ostream& errors) {
    HeadlessLevelRun run(game, options);
    std::optional<HeadlessLevelRun::Result> result = run.run(out, errors);
    if (!result) return 2;
    out << result->json() << std::endl;
    // The wall time is held to at least 1e-9 s, so the speed figure does not divide by zero.
    errors << "kerbside: gameplay scene loaded in " << fixed(run.loadMilliseconds(), 1) << " ms; "
           << fixed(result->simSeconds, 1) << " simulated seconds ran in " << fixed(run.wallSeconds(), 3)
           << " s of wall time, " << fixed(result->simSeconds / std::max(run.wallSeconds(), 1e-9), 0)
           << " simulated seconds per second; " << fixed(run.trafficAliveMean(), 2) << " traffic cars alive on average; "
           << run.copies() << " copies from templates, " << run.reuses() << " of them into kept ones\n";
    return result->completed ? 0 : 1;
}

}  // namespace kerb::app
