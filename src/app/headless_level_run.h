#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace kerb::app {

class Game;
class LevelWatch;
class TrafficFigures;

// One level played without window or audio, as fast as the machine allows, in frames of 1/60 s:
// "LevelLoad" and "SelectedVehicle" are written to the store as the menu writes them, the gameplay scene
// is loaded, the objectives panel is dismissed, and the bus is left to the autopilot or left standing
// (so the level runs out of time). Progress lines go to `progress`: one per stop served and one every
// 30 simulated seconds.
class HeadlessLevelRun {
public:
    struct Options {
        int level = 1;
        int bus = 0;
        bool autopilot = false;
        double maxSeconds = 0.0;  // simulated; 0: until the level ends
        bool figures = false;     // add the full traffic, walker and radar figures to the result
    };
    struct Result {
        int level = 0;
        int bus = 0;
        bool completed = false;
        double simSeconds = 0.0;  // frame time from the scene load to the end of the run
        int timeLeft = 0;
        int stopsServed = 0;
        int cash = 0;
        // Traffic cars with a route within 50 m of the bus while the clock ran: on average and at most.
        double trafficNearMean = 0.0;
        int trafficNearMax = 0;
        int coins = 0;
        int stars = 0;  // the level's, 1..3, from its scored stops; 0 without one
        std::string stops;    // the score cards' figures, as the members of a JSON array
        std::string figures;  // TrafficFigures::json() with Options::figures, else empty
        // {"level", "bus", "result" ("completed" or "failed"), "sim_seconds", "time_left", "stops_served",
        // "cash", "traffic_near_mean", "traffic_near_max", "coins", "stars", "stops": [{"stop", "stars",
        // "seconds", "offset_m", "angle_deg", "speed_kmh", "contacts"}, ...]} on one line, then the figures'
        // members.
        std::string json() const;
    };
    // The result of the level running now, as watched from its first frame; `simSeconds` from its load.
    static Result readResult(Game& game, const LevelWatch& watch, const TrafficFigures& traffic, int level, int bus,
                             double simSeconds);

    // A run with no limit of its own still ends after this much simulated time, whatever the level does.
    static constexpr double kSafetyLimit = 3600.0;
    static constexpr double kProgressInterval = 30.0;

    HeadlessLevelRun(Game& game, Options options) : game_(game), options_(options) {}

    // Nothing when the gameplay scene does not start (no level controller after the load); why is
    // written to `errors`.
    // `afterFrame`, when given, is called after each frame (and the autopilot's turn).
    std::optional<Result> run(std::ostream& progress, std::ostream& errors, const std::function<void()>& afterFrame = {});

    // Wall-clock figures of the last run: loading the gameplay scene, and running it after the load.
    double loadMilliseconds() const { return loadMilliseconds_; }
    double wallSeconds() const { return wallSeconds_; }
    // Traffic cars with a route, anywhere, averaged over the frames the clock ran.
    double trafficAliveMean() const { return trafficAliveMean_; }
    // Copies made from templates while it ran (after the load), and how many were built into kept ones.
    long copies() const { return copies_; }
    long reuses() const { return reuses_; }

private:
    Game& game_;
    Options options_;
    double loadMilliseconds_ = 0.0;
    double wallSeconds_ = 0.0;
    long copies_ = 0;
    long reuses_ = 0;
    double trafficAliveMean_ = 0.0;
};

// `kerbside --headless --level N ...`: runs the level, prints the progress lines and the JSON line on
// `out` and the timing on `errors`. Exit code 0 completed, 1 failed, 2 the level could not be run.
int runHeadlessLevel(Game& game, const HeadlessLevelRun::Options& options, std::ostream& out, std::ostream& errors);

}  // namespace kerb::app
