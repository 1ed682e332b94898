/*
 * Loads a banner and leaves its placement to the caller. Both Show overloads end in place, which
 * refuses until a load has filled, then describes the banner to the overlay and logs an impression
 * on the first placement after that load.
 */
#include "platform/ads/audience_ad_view.h"

#include "platform/core/log.h"

namespace kerb::audience {

AdView::AdView(AdNetworkHub& hub, SimulatedNetwork& network, std::string placementId, AdSize size)
    : SimulatedAd(hub, network), placementId_(std::move(placementId)), size_(size) {}

void AdView::LoadAd() {
    startLoad([](AdView& self, bool filled) {
        // Assigned only when the load completes, so an earlier fill can still be shown while a
        // reload is pending; a failed reload then makes Show return false.
        self.loaded_ = filled;
        self.impressionLogged_ = false;
        if (filled)
            self.deliver(self.AdViewDidLoad);
        else
            self.deliver(self.AdViewDidFailWithError, SimulatedNetwork::kNoFill);
    });
}

bool AdView::Show(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return place(BannerAnchor::Top, 0.0);
        case AdPosition::Bottom:
            return place(BannerAnchor::Bottom, 0.0);
        case AdPosition::Custom:
            break;
    }
    // A custom position carries no offset here, so nothing is placed, whether or not an ad is
    // loaded.
    Log::warning("audience network: banner " + placementId_ + " needs an offset for a custom position, use Show(y)");
    return false;
}

bool AdView::Show(double y) { return place(BannerAnchor::Custom, y); }

bool AdView::place(BannerAnchor anchor, double y) {
    if (!loaded_) return false;
    BannerSlot slot;
    slot.ad = id();
    slot.network = AdNetwork::Facebook;
    slot.unitId = placementId_;
    slot.anchor = anchor;
    slot.offsetY = y;
    // Width 0 stands for the full screen width: BannerHeight90 becomes 0 x 90, and
    // RectangleHeight250 becomes 300 x 250.
    slot.width = size_ == AdSize::RectangleHeight250 ? 300 : 0;
    slot.height = size_ == AdSize::BannerHeight50 ? 50 : size_ == AdSize::BannerHeight90 ? 90 : 250;
    slot.testAd = network_.config().testMode;
    hub_.overlay().showBanner(slot, [ad = Handle<AdView>(this)] {
        if (ad) ad->clicked();
    });
    // Moving a banner comes through here again, and the flag keeps that from counting as another
    // impression.
    if (!impressionLogged_) {
        impressionLogged_ = true;
        notify(&AdView::AdViewWillLogImpression);
    }
    return true;
}

void AdView::Dispose() { release(); }

}  // namespace kerb::audience
