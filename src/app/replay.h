#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/vehicle/ghost_bus.h"
#include "platform/core/random.h"
#include "platform/input/input_system.h"

namespace kerb::app {

// One recorded run of a level: the state it started from (the level, the bus, the random generator,
// the physics clock's carry, the preference store's values) and every frame's step and input, with the
// buttons clicked between frames. Played back by a build of the same simulation, it repeats the run
// exactly, and ends with the same result line, which the file keeps.
//
// The file is little-endian binary: "KERBRPL\0", the format version, the simulation hash (of the
// simulation's constants and of the content the level reads), the start, the frames run-length coded
// (a player holds a key for many frames, so a run is a few KB), the clicks, the result line, the bus's
// track for its ghost, and a checksum of everything before it. Every count and length read from a file is bounded before use.
class Replay {
public:
    static constexpr uint32_t kFormatVersion = 1;
    // Raise when a change to the game's code (not its content) makes a recorded run play differently:
    // the physics, the vehicle, the traffic, the level flow.
    static constexpr uint32_t kSimulationRevision = 1;
    static constexpr size_t kMaxFileBytes = 8u << 20;
    static constexpr size_t kMaxFrames = 3600u * 240u;  // an hour at the shortest window step
    static constexpr size_t kMaxPrefs = 1024;
    static constexpr size_t kMaxKeyBytes = 128;
    static constexpr size_t kMaxClicks = 100000;
    static constexpr size_t kMaxPathBytes = 1024;
    static constexpr size_t kMaxResultBytes = 64u << 10;
    static constexpr size_t kMaxTrack = 3600u * 10u;

    struct Frame {
        float step = 0.0f;  // unscaled seconds
        InputSystem::Frame input;
        bool operator==(const Frame&) const = default;
    };
    struct Click {
        uint32_t beforeFrame = 0;  // index of the frame it came before
        std::string button;        // the button's object path
        bool operator==(const Click&) const = default;
    };

    int level = 1;
    int bus = 0;
    uint64_t simulation = 0;  // simulationHash() of the build that recorded it
    Random::State random{};
    double accumulator = 0.0;
    float timeScale = 1.0f;
    float loadStep = 0.0f;  // the step of the frame that ended in the level's load
    std::vector<std::pair<std::string, int>> prefs;
    std::vector<Frame> frames;
    std::vector<Click> clicks;
    std::string result;  // the JSON result line of the recorded run
    // The bus's pose every GhostBus::kTrackStep seconds of level time, for showing the run as a ghost.
    std::vector<game::GhostBus::Pose> track;

    bool operator==(const Replay&) const = default;

    // Simulated seconds of the run: the load frame and every recorded frame.
    double seconds() const;

    std::string encode() const;
    // Nothing, with why in `error` (for the player), when the bytes are no replay this build can play; a
    // replay recorded by another simulation (`simulation` differs) is refused, unless `simulation` is
    // empty (the run is only looked at, as a ghost, not played).
    static std::optional<Replay> decode(std::string_view bytes, std::optional<uint64_t> simulation, std::string& error);
    static std::optional<Replay> load(const std::filesystem::path& file, uint64_t simulation, std::string& error);
    // Empty, or why the file could not be written.
    std::string save(const std::filesystem::path& file) const;

    // The simulation's constants and the bytes of the content a level reads (the gameplay scene, the
    // templates, the settings).
    static uint64_t simulationHash(const std::filesystem::path& contentDir);
};

}  // namespace kerb::app
