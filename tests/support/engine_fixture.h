#pragma once
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kerb::test {

// A fresh engine per test; the test fails if any engine error was logged.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Log::clear(); }
    ~EngineTest() override { EXPECT_EQ(engine.errorCount(), expectedErrors) << "engine errors were logged"; }

    // Runs `n` frames of `step` unscaled seconds.
    void frames(int n, float step = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.frame(step);
    }

    Engine engine;
    int expectedErrors = 0;  // a test that provokes engine errors on purpose says how many
};

}  // namespace kerb::test
