#pragma once
#include <cstdint>

namespace kerb {

// How one simulated advertising network behaves. Times are real (unscaled) seconds: a paused game
// still loads and shows advertisements.
struct AdNetworkConfig {
    bool testMode = true;       // serve test ads, marked as such on screen
    float fillRate = 1.0f;      // the share of loads that are filled; 0 fails every load, 1 fills every one
    float latency = 1.0f;       // from a load to its loaded or failed notice
    uint64_t seed = 1;          // the network's own generator: the same seed gives the same fills
    float closeDelay = 2.0f;    // from a show to the close control of an interstitial or the skip control of a video
    float videoLength = 15.0f;  // how long a video plays before it is complete
};

}  // namespace kerb
