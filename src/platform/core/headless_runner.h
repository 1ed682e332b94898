#pragma once
#include <functional>

namespace kerb {

class Engine;

// Runs frames of a fixed step, as fast as the machine allows, with no window, GPU or audio device.
class HeadlessRunner {
public:
    static constexpr float kDefaultStep = 1.0f / 60.0f;

    explicit HeadlessRunner(Engine& engine, float step = kDefaultStep) : engine_(engine), step_(step) {}

    // Frames until `done` says so, the engine is asked to quit, or `maxUnscaledSeconds` (0: no limit)
    // of frame time have run. `everyFrame` (optional) runs after each frame. Returns the frames run.
    long run(const std::function<bool()>& done, double maxUnscaledSeconds = 0.0,
             const std::function<void()>& everyFrame = {});

private:
    Engine& engine_;
    float step_;
};

}  // namespace kerb
