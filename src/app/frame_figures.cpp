/*
 * Each frame adds one entry to two parallel lists, and the figures are worked out from them afresh
 * when asked for. Before the first frame they read 0 instead of dividing by zero or reading an
 * empty list.
 */
#include "app/frame_figures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/fixed_text.h"

namespace kerb::app {

void FrameFigures::record(double frameSeconds, int drawCalls) {
    seconds_.push_back(frameSeconds);
    drawCalls_.push_back(drawCalls);
}

double FrameFigures::framesPerSecond() const {
    double total = std::accumulate(seconds_.begin(), seconds_.end(), 0.0);
    // Frames over total time, not the mean of single rates: 10 ms and 30 ms give 50 fps.
    return total > 0.0 ? double(seconds_.size()) / total : 0.0;
}

double FrameFigures::percentileMs(double fraction) const {
    if (seconds_.empty()) return 0.0;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the frame that `fraction` of all frames are no longer than.
    size_t rank = size_t(std::ceil(fraction * double(sorted.size())));
    // With 200 frames, 0.99 gives rank 198, the third longest. The clamp makes a fraction of 0
    // mean the shortest frame.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1] * 1000.0;
}

double FrameFigures::longestMs() const {
    return seconds_.empty() ? 0.0 : *std::max_element(seconds_.begin(), seconds_.end()) * 1000.0;
}

double FrameFigures::meanDrawCalls() const {
    // The 0L start makes the sum a long.
    return drawCalls_.empty() ? 0.0 : double(std::accumulate(drawCalls_.begin(), drawCalls_.end(), 0L)) / double(drawCalls_.size());
}

int FrameFigures::mostDrawCalls() const {
    return drawCalls_.empty() ? 0 : *std::max_element(drawCalls_.begin(), drawCalls_.end());
}

std::string FrameFigures::summary() const {
    return std::to_string(seconds_.size()) + " frames: " + fixed(framesPerSecond(), 1) + " fps, p99 " +
           fixed(percentileMs(0.99), 1) + " ms, longest " + fixed(longestMs(), 1) + " ms, " + fixed(meanDrawCalls(), 1) +
           " draw calls a frame (most " + std::to_string(mostDrawCalls()) + ")";
}

}  // namespace kerb::app
