#pragma once
#include <optional>
#include <string>

#include "platform/ads/ad_network_config.h"
#include "platform/ads/admob_ad_size.h"
#include "platform/ads/native_ad_catalog.h"
#include "platform/ads/simulated_network.h"
#include "platform/core/handle.h"

namespace kerb {
class AdNetworkHub;
}

namespace kerb::admob {

class AdLoader;
class BannerView;
class InterstitialAd;
class RewardedAd;

// What a rewarded video grants, as the network's console defines it for the ad unit.
struct Reward {
    std::string type;
    double amount = 0.0;
};

struct MobileAdsConfig {
    AdNetworkConfig network;
    // The content folder; the native ads served are described by <contentDir>/ads/native/*.json.
    std::string contentDir = "content";
    Reward reward{"coins", 10.0};
};

// The stand-in for the Google Mobile Ads SDK. Ads are made here (the SDK's constructors) and belong to the hub:
//   MobileAds::Initialize(appId)
//   CreateBannerView(adUnitId, size, position)  banner: LoadAd, Destroy; it appears by itself once loaded
//   CreateInterstitialAd(adUnitId)              interstitial: LoadAd, IsLoaded, Show, Destroy
//   CreateRewardedAd(adUnitId)                  rewarded video: LoadAd, IsLoaded, Show, Destroy
//   CreateUnifiedNativeAdLoader(adUnitId)       a native ad loader for the unified native format: LoadAd
// Requests are built with AdRequestBuilder. Loads are simulated by the network of MobileAdsConfig::network.
class MobileAds {
public:
    MobileAds(AdNetworkHub& hub, MobileAdsConfig config);
    ~MobileAds();
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    // Loads work before it too; a second call only records the newer id.
    void Initialize(std::string appId);

    Handle<BannerView> CreateBannerView(std::string adUnitId, AdSize size, AdPosition position);
    Handle<InterstitialAd> CreateInterstitialAd(std::string adUnitId);
    Handle<RewardedAd> CreateRewardedAd(std::string adUnitId);
    Handle<AdLoader> CreateUnifiedNativeAdLoader(std::string adUnitId);

    // --- stand-in
    bool initialized() const { return initialized_; }
    const std::string& appId() const { return appId_; }
    const MobileAdsConfig& config() const { return config_; }
    SimulatedNetwork& network() { return network_; }
    // The native ads on offer, read from the content folder when first asked for.
    const NativeAdCatalog& nativeAds();

private:
    AdNetworkHub& hub_;
    MobileAdsConfig config_;
    SimulatedNetwork network_;
    bool initialized_ = false;
    std::string appId_;
    std::optional<NativeAdCatalog> nativeAds_;
};

}  // namespace kerb::admob
