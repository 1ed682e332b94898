#include "platform/ads/simulated_network.h"

namespace kerb {

SimulatedNetwork::SimulatedNetwork(const AdNetworkConfig& config) : config_(config), random_(config.seed) {}

bool SimulatedNetwork::nextLoadFills() {
    // value() reaches 1 exactly, so a full rate is tested apart.
    float roll = random_.value();
    return config_.fillRate >= 1.0f || roll < config_.fillRate;
}

}  // namespace kerb
