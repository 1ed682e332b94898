/*
 * Holds the settings, simulated network and native ad catalog that the ads share, and makes each
 * ad inside the hub, returning a handle to it. Ads keep using this object's network, so it must
 * outlive them.
 */
#include "platform/ads/admob_mobile_ads.h"

#include "platform/ads/ad_network_hub.h"
#include "platform/ads/admob_ad_loader.h"
#include "platform/ads/admob_banner_view.h"
#include "platform/ads/admob_interstitial_ad.h"
#include "platform/ads/admob_rewarded_ad.h"

namespace kerb::admob {

// The network is built from the member config_, because the parameter has been moved from by then.
// This relies on config_ being declared before network_ in the class.
MobileAds::MobileAds(AdNetworkHub& hub, MobileAdsConfig config)
    : hub_(hub), config_(std::move(config)), network_(config_.network) {}

MobileAds::~MobileAds() = default;

void MobileAds::Initialize(std::string appId) {
    initialized_ = true;
    appId_ = std::move(appId);
}

Handle<BannerView> MobileAds::CreateBannerView(std::string adUnitId, AdSize size, AdPosition position) {
    return hub_.create<BannerView>(*this, std::move(adUnitId), size, position);
}

Handle<InterstitialAd> MobileAds::CreateInterstitialAd(std::string adUnitId) {
    return hub_.create<InterstitialAd>(*this, std::move(adUnitId));
}

Handle<RewardedAd> MobileAds::CreateRewardedAd(std::string adUnitId) {
    return hub_.create<RewardedAd>(*this, std::move(adUnitId));
}

Handle<AdLoader> MobileAds::CreateUnifiedNativeAdLoader(std::string adUnitId) {
    return hub_.create<AdLoader>(*this, std::move(adUnitId));
}

const NativeAdCatalog& MobileAds::nativeAds() {
    // Read once and kept, so later changes in the content folder go unnoticed and the returned
    // reference stays good while this object lives.
    if (!nativeAds_) nativeAds_ = NativeAdCatalog::load(config_.contentDir);
    return *nativeAds_;
}

}  // namespace kerb::admob
