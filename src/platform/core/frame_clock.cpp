/*
 * Turns a frame's real step into scaled time and a whole number of physics steps, carrying the
 * remainder over to the next frame.
 */
#include "platform/core/frame_clock.h"

#include <algorithm>

namespace kerb {

int FrameClock::beginFrame(float unscaledStep) {
    unscaledDelta_ = std::max(0.0f, unscaledStep);
    double scaled = double(unscaledDelta_) * timeScale_;
    time_ += scaled;
    unscaledTime_ += unscaledDelta_;
    ++frameCount_;
    accumulator_ += scaled;
    // A tiny epsilon keeps 0.02 + 0.02 + ... from missing a step to rounding.
    int steps = int((accumulator_ + 1e-9) / kFixedStep);
    // The epsilon above can round up to a step not quite earned, which would leave a tiny negative
    // remainder.
    accumulator_ = std::max(0.0, accumulator_ - steps * double(kFixedStep));
    // From an empty accumulator, 0.5 s of scaled time asks for 25 steps: 8 run and the backlog is
    // dropped.
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        accumulator_ = 0.0;
    }
    return steps;
}

}  // namespace kerb
