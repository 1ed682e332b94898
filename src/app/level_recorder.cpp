/*
 * Turns a level being played into a Replay. Building the gameplay scene snapshots the start state;
 * after that beginFrame appends each frame's step and input, the click listener adds clicks, and
 * endFrame samples the bus's pose and asks the LevelWatch whether the run has ended, which leads
 * to finish. While recording_ is empty no run is kept, and the frame callbacks do no more than
 * clear loadFrame_.
 */
#include "app/level_recorder.h"

#include "app/game.h"
#include "app/headless_level_run.h"
#include "app/traffic_figures.h"
#include "game/level/g_manager.h"
#include "game/level/pref_keys.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace kerb::app {
namespace {
constexpr int kGameplayScene = 1;
}

LevelRecorder::LevelRecorder(Game& game) : game_(game) {
    Engine& engine = game.engine();
    engine.setSceneListener([this](int buildIndex) { sceneBuilt(buildIndex); });
    if (UiSystem* ui = engine.system<UiSystem>())
        ui->setClickListener([this](const Button& button) {
            // The index is the number of frames already recorded, so it names the frame after the
            // click: with frames 0 to 9 recorded, a click is stored as before frame 10.
            if (recording_) recording_->clicks.push_back({uint32_t(recording_->frames.size()), button.gameObject().path()});
        });
}

// The engine goes with its systems: the interface's listener is never called again.
LevelRecorder::~LevelRecorder() { game_.engine().setSceneListener(nullptr); }

void LevelRecorder::startFrom(const Replay& replay) { startFrom_ = replay; }

void LevelRecorder::sceneBuilt(int buildIndex) {
    recording_.reset();
    watch_.reset();
    traffic_.reset();
    if (buildIndex != kGameplayScene) {
        startFrom_.reset();
        return;
    }
    // The content is hashed (a few megabytes) while the level loads, not in the frame the run ends.
    if (!simulation_) simulation_ = Replay::simulationHash(game_.config().contentDir);
    Engine& engine = game_.engine();
    // Restored before the snapshot below, so a played-back run is recorded with the start state it
    // was given.
    if (startFrom_) {
        engine.random().setState(startFrom_->random);
        engine.clock().setAccumulator(startFrom_->accumulator);
        engine.clock().setTimeScale(startFrom_->timeScale);
        startFrom_.reset();
    }
    Replay r;
    PreferenceStore& store = game_.store();
    r.level = store.readInt(game::PrefKeys::LevelLoad);
    r.bus = store.readInt(game::PrefKeys::SelectedVehicle);
    r.random = engine.random().state();
    r.accumulator = engine.clock().accumulator();
    r.timeScale = engine.clock().timeScale();
    r.loadStep = engine.clock().unscaledDeltaTime();
    for (const auto& [key, value] : store.values()) r.prefs.emplace_back(key, value);
    recording_ = std::move(r);
    // The scene is built inside a frame whose step is already kept as loadStep, so endFrame
    // ignores the rest of that frame; the next beginFrame clears this.
    loadFrame_ = true;
    levelStart_ = engine.clock().time();
    watch_ = std::make_unique<LevelWatch>();
    traffic_ = std::make_unique<TrafficFigures>(engine, false);
}

void LevelRecorder::beginFrame() {
    loadFrame_ = false;
    if (!recording_) return;
    if (recording_->frames.size() >= Replay::kMaxFrames) {
        recording_.reset();  // longer than any level's clock: nothing worth keeping
        return;
    }
    const InputSystem* input = game_.engine().system<InputSystem>();
    recording_->frames.push_back({game_.engine().clock().unscaledDeltaTime(), input ? input->frame() : InputSystem::Frame{}});
}

double LevelRecorder::levelSeconds() const { return game_.engine().clock().time() - levelStart_; }

void LevelRecorder::endFrame() {
    if (!recording_ || loadFrame_) return;
    if (const GameObject* bus = game::G_manager::car().get()) {
        std::vector<game::GhostBus::Pose>& track = recording_->track;
        // Pose k belongs to level time k * kTrackStep, so the first is taken at once, and a frame
        // spanning several steps repeats its pose to keep index and time in line.
        while (track.size() < Replay::kMaxTrack && double(track.size()) * game::GhostBus::kTrackStep <= levelSeconds())
            track.push_back({bus->transform().position(), bus->transform().yaw()});
    }
    watch_->observe();
    traffic_->observe(game_.engine().clock().unscaledDeltaTime());
    if (watch_->outcome() != LevelWatch::Outcome::Running) finish();
}

void LevelRecorder::finish() {
    // Moved out first, so recording() is already false when the listener is called. simulation_ is
    // set by then, because sceneBuilt fills it before any recording starts.
    Replay r = std::move(*recording_);
    recording_.reset();
    r.simulation = *simulation_;
    r.result = HeadlessLevelRun::readResult(game_, *watch_, *traffic_, r.level, r.bus, r.seconds()).json();
    finished_ = std::move(r);
    if (finishedListener_) finishedListener_(*finished_);
}

}  // namespace kerb::app
