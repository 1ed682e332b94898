/*
 * Serves one native ad per load: the catalog entry is chosen as the load starts, and the ad object
 * is made in the hub only if the load fills. The loader then releases itself unless a handler
 * began another load.
 */
#include "platform/ads/admob_ad_loader.h"

#include "platform/ads/admob_mobile_ads.h"

namespace kerb::admob {

AdLoader::AdLoader(AdNetworkHub& hub, MobileAds& sdk, std::string adUnitId)
    : SimulatedAd(hub, sdk.network()), sdk_(sdk), adUnitId_(std::move(adUnitId)) {}

void AdLoader::LoadAd(const AdRequest& request) {
    request_ = request;
    const auto& offer = sdk_.nativeAds().ads();
    int choice = network_.pick(int(offer.size()));
    startLoad([choice](AdLoader& self, bool filled) {
        // Read before any handler runs, since a LoadAd from a handler moves the count on and the
        // comparison below then keeps the loader.
        uint64_t load = self.loadCount();
        const auto& ads = self.sdk_.nativeAds().ads();
        if (filled && !ads.empty()) {
            auto ad = self.hub_.create<UnifiedNativeAd>(self.network_, ads[size_t(choice)]);
            self.deliver(self.OnUnifiedNativeAdLoaded, ad);
        } else {
            self.deliver(self.OnAdFailedToLoad, SimulatedNetwork::kNoFill);
        }
        // Nothing but the hub frees a loader, so `self` is still here after the handlers ran.
        if (self.loadCount() == load) self.release();
    });
}

}  // namespace kerb::admob
