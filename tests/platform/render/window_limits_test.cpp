/*
 * Checks, case by case, how a requested window size is clamped to the display size and the single
 * per-side limit in WindowLimits.
 */
#include <gtest/gtest.h>

#include "platform/render/window_limits.h"

namespace kerb {
namespace {

TEST(WindowLimits, TheRequestedSizeStaysWithinEveryReportedLimit) {
    struct Case {
        glm::ivec2 requested;
        WindowLimits limits;
        glm::ivec2 expected;
    };
    // Each axis takes the smallest of the request and its limits: 32767 against 40000 and 16384
    // gives 16384, while 500 stays. A limit of 0 does not restrict, and results never drop below
    // 1, so {0, -5} becomes {1, 1}.
    const Case cases[] = {
        {{1280, 720}, {{1920, 1080}, 16384}, {1280, 720}},
        {{32767, 32767}, {{1920, 1080}, 16384}, {1920, 1080}},
        {{32767, 32767}, {{0, 0}, 8192}, {8192, 8192}},
        {{32767, 500}, {{40000, 40000}, 16384}, {16384, 500}},
        {{32767, 32767}, {{0, 0}, 0}, {32767, 32767}},
        {{0, -5}, {{1920, 1080}, 16384}, {1, 1}},
    };
    for (const Case& c : cases) {
        glm::ivec2 got = c.limits.clamp(c.requested);
        EXPECT_EQ(got.x, c.expected.x) << c.requested.x << "x" << c.requested.y;
        EXPECT_EQ(got.y, c.expected.y) << c.requested.x << "x" << c.requested.y;
    }
}

}  // namespace
}  // namespace kerb
