/*
 * Produces a repeatable number sequence from four 32-bit words, which setSeed or setState fills
 * and each next() advances, with range() and value() built on those draws.
 */
#include "platform/core/random.h"

#include <cstddef>

namespace kerb {
namespace {
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(uint64_t seed) {
    uint64_t a = splitmix(seed), b = splitmix(seed);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    // The forced low bit rules out an all-zero state, which next() could never leave.
    s_[3] = uint32_t(b >> 32) | 1u;
}

void Random::setState(const State& s) {
    for (std::size_t i = 0; i < 4; ++i) s_[i] = s[i];
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[3] = 1;  // all zero would stay zero forever
}

uint32_t Random::next() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = uint64_t(int64_t(maxExclusive) - minInclusive);
    // Scales the draw to the span by its high bits: in range(0, 6) a draw of 0x80000000 gives 3.
    return int(int64_t(minInclusive) + int64_t((uint64_t(next()) * span) >> 32));
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

// Keeps 24 bits, which a float holds exactly; the largest draw gives exactly 1.
float Random::value() { return float(next() >> 8) / float((1u << 24) - 1); }

}  // namespace kerb
