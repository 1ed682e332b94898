#include <gtest/gtest.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Keep test output readable; tests read the log from memory.
    kerb::Log::setEcho(std::getenv("KERB_LOG_ECHO") != nullptr);
    return RUN_ALL_TESTS();
}
