#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/level_watch.h"
#include "app/replay.h"
#include "platform/core/engine_system.h"

namespace kerb::app {

class Game;
class TrafficFigures;

// Records every run of a level, however it is played (in the window, in a scripted session, headless):
// from the moment the gameplay scene is built, the state it starts from, then each frame's step and
// input (read after the input system's, so exactly what the game reads) and the buttons clicked between
// frames, until the level is completed or failed. The finished run carries the result line a headless
// run of it prints. A level left or restarted before its end leaves no run.
class LevelRecorder : public EngineSystem {
public:
    // Takes the engine's scene listener and the interface's click listener.
    explicit LevelRecorder(Game& game);
    ~LevelRecorder() override;

    void beginFrame() override;
    void endFrame() override;

    // The next gameplay scene starts from `replay`'s state instead of the engine's own: a run played back.
    void startFrom(const Replay& replay);
    // Told of every run that ends (completed or failed).
    void setFinishedListener(std::function<void(const Replay&)> listener) { finishedListener_ = std::move(listener); }

    bool recording() const { return recording_.has_value(); }
    // The run being recorded, so far; null when no level runs.
    const Replay* inProgress() const { return recording_ ? &*recording_ : nullptr; }
    // Scaled seconds since the gameplay scene was built (a ghost's track runs on them).
    double levelSeconds() const;
    // The last run that ended.
    const std::optional<Replay>& finished() const { return finished_; }

private:
    void sceneBuilt(int buildIndex);
    void finish();

    Game& game_;
    std::optional<Replay> recording_;
    std::optional<Replay> finished_;
    std::optional<Replay> startFrom_;
    bool loadFrame_ = false;
    double levelStart_ = 0.0;  // the frame that built the scene is still running
    std::unique_ptr<LevelWatch> watch_;
    std::unique_ptr<TrafficFigures> traffic_;
    std::optional<uint64_t> simulation_;
    std::function<void(const Replay&)> finishedListener_;
};

}  // namespace kerb::app
