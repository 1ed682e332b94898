#pragma once
#include <string>

#include "platform/ads/admob_ad_request.h"
#include "platform/ads/admob_ad_size.h"
#include "platform/ads/admob_banner_view.h"
#include "platform/ads/admob_interstitial_ad.h"
#include "platform/ads/admob_rewarded_ad.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// The Google Mobile Ads network: a banner on request, an interstitial and a rewarded video loaded from
// the first frame on. Every notice is logged; a closed interstitial and an earned reward start the next
// load at once, a failed load waits for the next show that finds nothing loaded.
class GoogleAds : public Behaviour<GoogleAds>, public ClassInstance<GoogleAds> {
public:
    static constexpr const char* kType = "GoogleAds";
    static void describe(Describe<GoogleAds>& d);

    GoogleAds();

    // Still refers to a destroyed banner (and reads empty then).
    Handle<admob::BannerView> bannerView;
    // Read by the orchestrator for its loaded test.
    Handle<admob::InterstitialAd> interstitial;
    Handle<admob::RewardedAd> rewardedAd;

    // Scene fields; the defaults are the settings' identifiers.
    std::string appId;
    std::string bannerId;
    std::string intrestitialId;
    std::string rewardedId;

    void awake() override;
    void start() override;

    // Discards the current banner and loads a new one at `pos`; it appears by itself once loaded.
    void RequestBanner(admob::AdPosition pos);
    void HideBanner();
    void RequestInterstitial();
    void RequestRewardedVideoAds();
    void ShowInterstitial();
    void ShowRewardedAd();
    admob::AdRequest CreateAdRequest() const;

    // Notices of the banner.
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    // Notices of the interstitial.
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    // Notices of the rewarded video.
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const admob::Reward& reward);
    void HandleRewardedAdClosed();
};

}  // namespace kerb::game
