#pragma once
#include <array>
#include <cstdint>

namespace kerb {

// The one shared random generator. Deterministic for a seed on every platform (xoshiro128**), so a
// seeded headless run repeats exactly.
class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float value();
    uint32_t next();

    // The whole generator, to carry a run's randomness exactly (a recorded run starts from it).
    using State = std::array<uint32_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void setState(const State& s);

private:
    uint32_t s_[4];
};

}  // namespace kerb
