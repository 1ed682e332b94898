/*
 * Separates loading an ad from drawing it. The load callback stores the ad and raises a flag; the
 * next update lowers the flag and fills the panel from the stored handle. The handle is set before
 * the flag, so a raised flag means there is an ad to dereference. Opening and closing only switch
 * objects on and off, apart from the request that closing makes.
 */
#include "game/ads/native_ads_method.h"

#include "game/ads/ad_networks.h"
#include "game/ads/ad_settings.h"
#include "platform/core/log.h"

namespace kerb::game {

void NativeAdsMethod::describe(Describe<NativeAdsMethod>& d) {
    describePanel(d);
    d.field("nativeAdMainObject", &NativeAdsMethod::nativeAdMainObject)
        .field("showNativeAds", &NativeAdsMethod::showNativeAds)
        .field("hideNativeAds", &NativeAdsMethod::hideNativeAds)
        .op("ShowNativeADs", &NativeAdsMethod::ShowNativeADs)
        .op("HideNativeAds", &NativeAdsMethod::HideNativeAds)
        .op("RequestNativeAd", &NativeAdsMethod::RequestNativeAd)
        .contract([](const NativeAdsMethod& m, ContractReport& report) {
            if (!m.nativeAdMainObject) report.violation("nativeAdMainObject is not set");
            if (!m.showNativeAds) report.violation("showNativeAds is not set");
            if (!m.hideNativeAds) report.violation("hideNativeAds is not set");
        });
}

void NativeAdsMethod::start() {
    adNetworks(*this).google().Initialize(AdSettings::ads().googleSample.appId);
    RequestNativeAd();
}

void NativeAdsMethod::update() {
    if (!unifiedNativeAdLoaded) return;
    // Lowered before filling, so the same ad is not put on the panel again in the next frame.
    unifiedNativeAdLoaded = false;
    fill(*nativeAd, ClickTargets::EveryFilledElement);
}

void NativeAdsMethod::RequestNativeAd() {
    loadNativeAd(*this, AdSettings::ads().googleSample.nativeId, &NativeAdsMethod::HandleUnifiedNativeAdLoaded,
                 &NativeAdsMethod::HandleNativeAdFailedToLoad);
}

void NativeAdsMethod::HandleNativeAdFailedToLoad(Handle<admob::AdLoader>, const std::string& message) {
    Log::line("Native ad failed to load: " + message);
}

void NativeAdsMethod::HandleUnifiedNativeAdLoaded(Handle<admob::AdLoader>, Handle<admob::UnifiedNativeAd> ad) {
    Log::line("Unified Native Ad Loaded");
    nativeAd = ad;
    unifiedNativeAdLoaded = true;
    showNativeAds->setActive(true);
}

void NativeAdsMethod::ShowNativeADs() {
    nativeAdMainObject->setActive(true);
    showNativeAds->setActive(false);
    hideNativeAds->setActive(true);
}

// Hides both buttons along with the panel. HandleUnifiedNativeAdLoaded brings the open button
// back, so the panel is offered again once the request made here has delivered.
void NativeAdsMethod::HideNativeAds() {
    nativeAdMainObject->setActive(false);
    showNativeAds->setActive(false);
    hideNativeAds->setActive(false);
    RequestNativeAd();
}

}  // namespace kerb::game
