#pragma once

namespace kerb {

// Game time. The frame step is what the frame loop was given; scaled time is frame step x time scale.
// Physics runs in fixed steps of 0.02 s of scaled time from an accumulator, with a capped catch-up so a
// long frame never snowballs into ever longer ones.
class FrameClock {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kMaxStepsPerFrame = 8;

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }

    // Scaled step of the current frame, or the fixed step while physics steps run.
    float deltaTime() const { return inFixedStep_ ? kFixedStep : unscaledDelta_ * timeScale_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return kFixedStep; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Starts a frame of `unscaledStep` seconds and returns how many physics steps it runs.
    int beginFrame(float unscaledStep);
    void setInFixedStep(bool inStep) { inFixedStep_ = inStep; }

    // Scaled time not yet taken by a physics step: a recorded run carries it from its first frame.
    double accumulator() const { return accumulator_; }
    void setAccumulator(double seconds) { accumulator_ = seconds >= 0.0 && seconds < kFixedStep ? seconds : 0.0; }

private:
    float timeScale_ = 1.0f;
    float unscaledDelta_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double accumulator_ = 0.0;
    long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace kerb
