#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace kerb::game {

// The stored balance "Cash" changed by `amount`, held within the range of an int instead of wrapping:
// the store is outside input, and a balance near the limit must not turn negative.
inline int cashPlus(int cash, int64_t amount) {
    return int(std::clamp<int64_t>(int64_t{cash} + amount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace kerb::game
