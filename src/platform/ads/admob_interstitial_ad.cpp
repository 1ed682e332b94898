/*
 * Carries an interstitial from load to a single full-screen showing. A fill sets the loaded flag,
 * Show spends it once the overlay accepts the ad, and the overlay's callbacks then report closing
 * and clicks as notices.
 */
#include "platform/ads/admob_interstitial_ad.h"

#include "platform/ads/admob_mobile_ads.h"
#include "platform/core/log.h"

namespace kerb::admob {

InterstitialAd::InterstitialAd(AdNetworkHub& hub, MobileAds& sdk, std::string adUnitId)
    : SimulatedAd(hub, sdk.network()), adUnitId_(std::move(adUnitId)) {}

void InterstitialAd::LoadAd(const AdRequest& request) {
    request_ = request;
    // Cleared before the new load starts, so an ad from an earlier load cannot be shown while this
    // one is pending.
    loaded_ = false;
    startLoad([](InterstitialAd& self, bool filled) {
        self.loaded_ = filled;
        if (filled)
            self.deliver(self.OnAdLoaded);
        else
            self.deliver(self.OnAdFailedToLoad, SimulatedNetwork::kNoFill);
    });
}

void InterstitialAd::Show() {
    if (!loaded_) {
        Log::line("admob: interstitial " + adUnitId_ + " is not loaded, nothing shown");
        return;
    }
    FullScreenAd ad;
    ad.ad = id();
    ad.network = AdNetwork::Google;
    ad.format = FullScreenFormat::Interstitial;
    ad.unitId = adUnitId_;
    ad.testAd = network_.config().testMode;
    ad.closeDelay = network_.config().closeDelay;
    // The overlay's callbacks may outlive this ad, so they test a handle instead of keeping
    // `this`.
    Handle<InterstitialAd> self(this);
    bool shown = hub_.overlay().showFullScreen(
        ad,
        [self](FullScreenEnd) {
            if (self) self->notify(&InterstitialAd::OnAdClosed);
        },
        [self] {
            if (self) self->notify(&InterstitialAd::OnAdLeavingApplication);
        });
    if (!shown) {
        Log::line("admob: another advertisement is on screen, interstitial " + adUnitId_ + " not shown");
        return;
    }
    // Spent only after the overlay has accepted the ad: a refused show returns above with the ad
    // still loaded, ready for another Show.
    loaded_ = false;
    notify(&InterstitialAd::OnAdOpening);
}

void InterstitialAd::Destroy() { release(); }

}  // namespace kerb::admob
