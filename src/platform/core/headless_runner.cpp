/*
 * Runs engine frames back to back, testing the quit request, `done` and the time limit before each
 * one, so a run may end with zero frames.
 */
#include "platform/core/headless_runner.h"

#include "platform/core/engine.h"

namespace kerb {

long HeadlessRunner::run(const std::function<bool()>& done, double maxUnscaledSeconds,
                         const std::function<void()>& everyFrame) {
    long frames = 0;
    double elapsed = 0.0;
    while (!engine_.quitRequested() && !(done && done())) {
        if (maxUnscaledSeconds > 0.0 && elapsed >= maxUnscaledSeconds) break;
        engine_.frame(step_);
        elapsed += step_;
        ++frames;
        if (everyFrame) everyFrame();
    }
    return frames;
}

}  // namespace kerb
