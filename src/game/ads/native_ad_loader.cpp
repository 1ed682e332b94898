#include "game/ads/native_ad_loader.h"

#include "game/ads/ad_networks.h"
#include "game/ads/ad_settings.h"
#include "platform/core/log.h"

namespace kerb::game {

void NativeAdLoader::describe(Describe<NativeAdLoader>& d) {
    d.field("nativeAdId", &NativeAdLoader::nativeAdId).op("RequestNativeAd", &NativeAdLoader::RequestNativeAd);
}

NativeAdLoader::NativeAdLoader() : nativeAdId(AdSettings::ads().google.nativeId) {}

void NativeAdLoader::start() {
    storeInstance(*this);
    RequestNativeAd();
}

void NativeAdLoader::RequestNativeAd() {
    loadNativeAd(*this, nativeAdId, &NativeAdLoader::HandleUnifiedNativeAdLoaded,
                 &NativeAdLoader::HandleNativeAdFailedToLoad);
}

// The SDK reports once per load and never inside the call that started it, so retrying at once loads
// again at most once a frame.
void NativeAdLoader::HandleNativeAdFailedToLoad(Handle<admob::AdLoader>, const std::string& message) {
    Log::line("Native ad failed to load: " + message);
    RequestNativeAd();
}

void NativeAdLoader::HandleUnifiedNativeAdLoaded(Handle<admob::AdLoader>, Handle<admob::UnifiedNativeAd> ad) {
    Log::line("Unified Native Ad Loaded");
    nativeAd = ad;
    unifiedNativeAdLoaded = true;
}

}  // namespace kerb::game
