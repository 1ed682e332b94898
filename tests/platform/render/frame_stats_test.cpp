/*
 * Checks that frame and render times go in as seconds, come out as millisecond averages, and that
 * recording kFrames newer samples pushes the earlier ones out of the mean.
 */
#include <gtest/gtest.h>

#include "platform/render/frame_stats_overlay.h"

namespace kerb::test {
namespace {

TEST(FrameStats, AverageTheLastThirtyFrames) {
    FrameStatsOverlay stats;
    EXPECT_EQ(stats.frameMs(), 0.0) << "nothing recorded yet";
    for (int i = 0; i < 40; ++i) stats.record(0.010, 0.002, 12, 100, 120);
    EXPECT_NEAR(stats.frameMs(), 10.0, 1e-9);
    EXPECT_NEAR(stats.renderMs(), 2.0, 1e-9);
    for (size_t i = 0; i < FrameStatsOverlay::kFrames; ++i) stats.record(0.020, 0.004, 12, 100, 120);
    EXPECT_NEAR(stats.frameMs(), 20.0, 1e-9) << "older frames have dropped out";
}

}  // namespace
}  // namespace kerb::test
