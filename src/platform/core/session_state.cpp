/*
 * Numbers kinds from 0 upwards, atomically, so no two share one.
 */
#include "platform/core/session_state.h"

#include <atomic>

namespace kerb {

size_t SessionState::nextKind() {
    static std::atomic<size_t> count{0};
    return count++;
}

}  // namespace kerb
