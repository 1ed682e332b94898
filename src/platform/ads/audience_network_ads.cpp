/*
 * Creates banner and interstitial ads in the hub, which owns them, and gives each the same
 * simulated network, so loads of both kinds draw their fills from one seeded sequence.
 */
#include "platform/ads/audience_network_ads.h"

#include "platform/ads/ad_network_hub.h"
#include "platform/ads/audience_ad_view.h"
#include "platform/ads/audience_interstitial_ad.h"

namespace kerb::audience {

AudienceNetworkAds::AudienceNetworkAds(AdNetworkHub& hub, const AdNetworkConfig& config)
    : hub_(hub), network_(config) {}

Handle<AdView> AudienceNetworkAds::CreateAdView(std::string placementId, AdSize size) {
    return hub_.create<AdView>(network_, std::move(placementId), size);
}

Handle<InterstitialAd> AudienceNetworkAds::CreateInterstitialAd(std::string placementId) {
    return hub_.create<InterstitialAd>(network_, std::move(placementId));
}

}  // namespace kerb::audience
