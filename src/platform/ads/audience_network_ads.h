#pragma once
#include <string>

#include "platform/ads/ad_network_config.h"
#include "platform/ads/audience_ad_size.h"
#include "platform/ads/simulated_network.h"
#include "platform/core/handle.h"

namespace kerb {
class AdNetworkHub;
}

namespace kerb::audience {

class AdView;
class InterstitialAd;

// The stand-in for the Facebook Audience Network SDK. Ads are made here and belong to the hub:
//   IsInitialized(), Initialize()
//   CreateAdView(placementId, size)       banner: Register, LoadAd, Show(position), Show(y), Dispose
//   CreateInterstitialAd(placementId)     interstitial: Register, LoadAd, Show, Dispose
// Like the SDK, an ad reports its notices through the scene object it is registered with: an ad that
// is not registered, or whose object has been destroyed, hears nothing.
class AudienceNetworkAds {
public:
    AudienceNetworkAds(AdNetworkHub& hub, const AdNetworkConfig& config);
    AudienceNetworkAds(const AudienceNetworkAds&) = delete;
    AudienceNetworkAds& operator=(const AudienceNetworkAds&) = delete;

    bool IsInitialized() const { return initialized_; }
    void Initialize() { initialized_ = true; }

    Handle<AdView> CreateAdView(std::string placementId, AdSize size);
    Handle<InterstitialAd> CreateInterstitialAd(std::string placementId);

    // --- stand-in
    SimulatedNetwork& network() { return network_; }

private:
    AdNetworkHub& hub_;
    SimulatedNetwork network_;
    bool initialized_ = false;
};

}  // namespace kerb::audience
