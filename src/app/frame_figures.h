#pragma once
#include <string>
#include <vector>

namespace kerb::app {

// The render benchmark's reading of a run of frames: wall time from one frame's start to the next and
// the draw calls of each, summed up as the rate, the 99th percentile and the longest frame.
class FrameFigures {
public:
    void record(double frameSeconds, int drawCalls);

    double framesPerSecond() const;
    double percentileMs(double fraction) const;
    double longestMs() const;
    double meanDrawCalls() const;
    int mostDrawCalls() const;
    // "N frames: F fps, p99 P ms, longest L ms, D draw calls a frame (most M)"
    std::string summary() const;

private:
    std::vector<double> seconds_;
    std::vector<int> drawCalls_;
};

}  // namespace kerb::app
