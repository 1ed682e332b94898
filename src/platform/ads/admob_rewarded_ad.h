#pragma once
#include <string>

#include "platform/ads/admob_ad_request.h"
#include "platform/ads/admob_mobile_ads.h"
#include "platform/ads/simulated_ad.h"

namespace kerb::admob {

// A Google rewarded video (MobileAds::CreateRewardedAd). Show() plays it full-screen (opening); when it
// has played for the network's videoLength the user has earned the reward (MobileAdsConfig::reward) and
// the close control appears; the player may also skip it after closeDelay, without the reward. Either way
// closing reports closed. A show that cannot happen (not loaded, another advertisement up) reports
// failed to show with a message. Loaded once, shown once.
class RewardedAd : public SimulatedAd<RewardedAd> {
public:
    RewardedAd(AdNetworkHub& hub, MobileAds& sdk, std::string adUnitId);

    AdNotice<> OnAdLoaded{"OnAdLoaded"};
    AdNotice<const std::string&> OnAdFailedToLoad{"OnAdFailedToLoad"};  // the message
    AdNotice<> OnAdOpening{"OnAdOpening"};
    AdNotice<const std::string&> OnAdFailedToShow{"OnAdFailedToShow"};  // the message
    AdNotice<const Reward&> OnUserEarnedReward{"OnUserEarnedReward"};
    AdNotice<> OnAdClosed{"OnAdClosed"};

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    void Show();
    void Destroy();

    // --- stand-in
    const std::string& adUnitId() const { return adUnitId_; }
    const AdRequest& lastRequest() const { return request_; }

private:
    void videoComplete();

    Reward reward_;
    std::string adUnitId_;
    AdRequest request_;
    bool loaded_ = false;
};

}  // namespace kerb::admob
