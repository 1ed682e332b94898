/*
 * Polls the loader each frame; the flag is cleared before filling, so one loaded ad fills the
 * panel once, and a missing loader is tolerated both here and on disabling.
 */
#include "game/ads/native_ad_show.h"

#include "game/ads/native_ad_loader.h"

namespace kerb::game {

void NativeAdShow::describe(Describe<NativeAdShow>& d) { describePanel(d); }

void NativeAdShow::update() {
    NativeAdLoader* loader = NativeAdLoader::Instance().get();
    if (!loader || !loader->unifiedNativeAdLoaded) return;
    loader->unifiedNativeAdLoaded = false;
    fill(*loader->nativeAd, ClickTargets::ImageAndCallToAction);
}

void NativeAdShow::onDisable() {
    if (NativeAdLoader* loader = NativeAdLoader::Instance().get()) loader->RequestNativeAd();
}

}  // namespace kerb::game
