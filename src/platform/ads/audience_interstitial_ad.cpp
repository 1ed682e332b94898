/*
 * Loads an interstitial and shows it once per fill. Show returns whether the overlay took the ad,
 * and the overlay later calls back with clicks and with the way the showing ended, which decides
 * the closing notices.
 */
#include "platform/ads/audience_interstitial_ad.h"

namespace kerb::audience {

InterstitialAd::InterstitialAd(AdNetworkHub& hub, SimulatedNetwork& network, std::string placementId)
    : SimulatedAd(hub, network), placementId_(std::move(placementId)) {}

void InterstitialAd::LoadAd() {
    // Drops any earlier fill at once, so Show returns false until the new load has filled.
    loaded_ = false;
    startLoad([](InterstitialAd& self, bool filled) {
        self.loaded_ = filled;
        if (filled)
            self.deliver(self.InterstitialAdDidLoad);
        else
            self.deliver(self.InterstitialAdDidFailWithError, SimulatedNetwork::kNoFill);
    });
}

bool InterstitialAd::Show() {
    if (!loaded_) return false;
    FullScreenAd ad;
    ad.ad = id();
    ad.network = AdNetwork::Facebook;
    ad.format = FullScreenFormat::Interstitial;
    ad.unitId = placementId_;
    ad.testAd = network_.config().testMode;
    ad.closeDelay = network_.config().closeDelay;
    // The callbacks go through this handle, so they do nothing once the ad has been freed.
    Handle<InterstitialAd> self(this);
    bool shown = hub_.overlay().showFullScreen(
        ad,
        [self](FullScreenEnd how) {
            if (self) self->ended(how);
        },
        [self] {
            if (self) self->notify(&InterstitialAd::InterstitialAdDidClick);
        });
    if (!shown) return false;
    // A refused show has already returned, so the fill is kept for another try; an accepted one
    // uses it up.
    loaded_ = false;
    notify(&InterstitialAd::InterstitialAdWillLogImpression);
    return true;
}

void InterstitialAd::ended(FullScreenEnd how) {
    // ActivityEnded sends only the destroyed notice, while any other ending sends did close first
    // and then destroyed.
    if (how != FullScreenEnd::ActivityEnded) notify(&InterstitialAd::InterstitialAdDidClose);
    notify(&InterstitialAd::InterstitialAdActivityDestroyed);
}

void InterstitialAd::Dispose() { release(); }

}  // namespace kerb::audience
