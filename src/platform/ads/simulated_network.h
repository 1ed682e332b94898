#pragma once
#include "platform/ads/ad_network_config.h"
#include "platform/core/random.h"

namespace kerb {

// The part of an advertising network that the stand-ins simulate: whether a load is filled, which of
// several ads is served. Each network draws from its own seeded generator, so fills do not depend on
// what the game or the other networks draw.
class SimulatedNetwork {
public:
    // The failure message of a load that the network has no ad for.
    static constexpr const char* kNoFill = "No fill";

    explicit SimulatedNetwork(const AdNetworkConfig& config);

    const AdNetworkConfig& config() const { return config_; }
    // Decides one load. Draws once whatever the fill rate, so changing the rate does not shift later draws.
    bool nextLoadFills();
    // One of `count` ads, 0 when count is 0.
    int pick(int count) { return random_.range(0, count); }

private:
    AdNetworkConfig config_;
    Random random_;
};

}  // namespace kerb
