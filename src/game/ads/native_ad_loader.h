#pragma once
#include <string>

#include "platform/ads/admob_ad_loader.h"
#include "platform/ads/admob_unified_native_ad.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// Loads one Google native ad at a time for the native ad panel (NativeAdShow) and keeps the latest.
// A failed load is tried again at once. The Google network itself is initialised by GoogleAds.
class NativeAdLoader : public Behaviour<NativeAdLoader>, public ClassInstance<NativeAdLoader> {
public:
    static constexpr const char* kType = "NativeAdLoader";
    static void describe(Describe<NativeAdLoader>& d);

    NativeAdLoader();

    // The most recently loaded native ad.
    Handle<admob::UnifiedNativeAd> nativeAd;
    // An ad has loaded and the panel has not taken it yet.
    bool unifiedNativeAdLoaded = false;
    // Scene field; the default is the settings' native ad unit.
    std::string nativeAdId;

    // The loader that ran its first frame last becomes the Instance.
    void start() override;

    void RequestNativeAd();
    void HandleNativeAdFailedToLoad(Handle<admob::AdLoader> sender, const std::string& message);
    void HandleUnifiedNativeAdLoaded(Handle<admob::AdLoader> sender, Handle<admob::UnifiedNativeAd> ad);
};

}  // namespace kerb::game
