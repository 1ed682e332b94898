/*
 * Loads a banner and, when the load fills, places it on the overlay without a separate show call.
 * The overlay hands clicks back through a callback, which turns each one into the opening, leaving
 * and closed notices.
 */
#include "platform/ads/admob_banner_view.h"

#include "platform/ads/admob_mobile_ads.h"

namespace kerb::admob {
namespace {

BannerAnchor anchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return BannerAnchor::Top;
        case AdPosition::Bottom:
            return BannerAnchor::Bottom;
        case AdPosition::TopLeft:
            return BannerAnchor::TopLeft;
        case AdPosition::TopRight:
            return BannerAnchor::TopRight;
        case AdPosition::BottomLeft:
            return BannerAnchor::BottomLeft;
        case AdPosition::BottomRight:
            return BannerAnchor::BottomRight;
        case AdPosition::Center:
            return BannerAnchor::Center;
    }
    // Reached only by a value outside the enumeration, such as a cast integer, which then lands at
    // the top.
    return BannerAnchor::Top;
}

}  // namespace

BannerView::BannerView(AdNetworkHub& hub, MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : SimulatedAd(hub, sdk.network()), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest& request) {
    request_ = request;
    startLoad([](BannerView& self, bool filled) { self.loadDone(filled); });
}

void BannerView::loadDone(bool filled) {
    if (!filled) {
        deliver(OnAdFailedToLoad, SimulatedNetwork::kNoFill);
        return;
    }
    // Set only on a fill and not cleared by a later failure, which returns above, so it stays true
    // along with the banner already showing.
    loaded_ = true;
    BannerSlot slot;
    slot.ad = id();
    slot.network = AdNetwork::Google;
    slot.unitId = adUnitId_;
    slot.anchor = anchorOf(position_);
    slot.width = size_.width;
    slot.height = size_.height;
    slot.testAd = network_.config().testMode;
    // The callback holds a handle rather than `this`, so a click that arrives after the banner was
    // freed does nothing.
    hub_.overlay().showBanner(slot, [ad = Handle<BannerView>(this)] {
        if (ad) ad->clicked();
    });
    // Sent last, so a handler finds loaded() true and the banner already handed to the overlay.
    deliver(OnAdLoaded);
}

void BannerView::clicked() {
    notify(&BannerView::OnAdOpening);
    notify(&BannerView::OnAdLeavingApplication);
    notify(&BannerView::OnAdClosed);
}

void BannerView::Destroy() { release(); }

}  // namespace kerb::admob
