/*
 * Runs a rewarded video from load to reward. Show hands the ad to the overlay and, once accepted,
 * starts a timer of the video's length; when that fires, the reward is delivered if the overlay
 * still shows this ad. Closing is reported separately, through the overlay's callback.
 */
#include "platform/ads/admob_rewarded_ad.h"

namespace kerb::admob {

// The reward is copied here, so each ad grants what the configuration held when the ad was made.
RewardedAd::RewardedAd(AdNetworkHub& hub, MobileAds& sdk, std::string adUnitId)
    : SimulatedAd(hub, sdk.network()), reward_(sdk.config().reward), adUnitId_(std::move(adUnitId)) {}

void RewardedAd::LoadAd(const AdRequest& request) {
    request_ = request;
    loaded_ = false;
    startLoad([](RewardedAd& self, bool filled) {
        self.loaded_ = filled;
        if (filled)
            self.deliver(self.OnAdLoaded);
        else
            self.deliver(self.OnAdFailedToLoad, SimulatedNetwork::kNoFill);
    });
}

void RewardedAd::Show() {
    if (!loaded_) {
        notify(&RewardedAd::OnAdFailedToShow, "Ad is not ready");
        return;
    }
    const AdNetworkConfig& config = network_.config();
    FullScreenAd ad;
    ad.ad = id();
    ad.network = AdNetwork::Google;
    ad.format = FullScreenFormat::RewardedVideo;
    ad.unitId = adUnitId_;
    ad.testAd = config.testMode;
    // Lets the player close the video after closeDelay, before videoLength has passed.
    ad.skippable = true;
    ad.closeDelay = config.closeDelay;
    ad.videoLength = config.videoLength;
    Handle<RewardedAd> self(this);
    if (!hub_.overlay().showFullScreen(ad,
                                       [self](FullScreenEnd) {
                                           if (self) self->notify(&RewardedAd::OnAdClosed);
                                       },
                                       {})) {
        // The ad stays loaded on this path, so Show can be tried again once the screen is free.
        notify(&RewardedAd::OnAdFailedToShow, "Another ad is being shown");
        return;
    }
    loaded_ = false;
    notify(&RewardedAd::OnAdOpening);
    // Started only after the overlay took the ad, so a refused show starts no countdown to a
    // reward.
    later(config.videoLength, [](RewardedAd& s) { s.videoComplete(); });
}

// Only a video that is still on screen when it ends earns the reward: a skipped one does not.
void RewardedAd::videoComplete() {
    if (hub_.overlay().showing(id())) deliver(OnUserEarnedReward, reward_);
}

void RewardedAd::Destroy() { release(); }

}  // namespace kerb::admob
