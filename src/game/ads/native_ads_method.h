#pragma once
#include <string>

#include "game/ads/native_ad_panel.h"
#include "platform/ads/admob_ad_loader.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// A native ad panel that loads its own ads, with its own open and close buttons: it initialises the
// Google network with the network's sample application and loads its test native ad unit (both from
// the settings). The open button appears once an ad has loaded; closing the panel asks for the next ad.
// A failed load is not tried again.
class NativeAdsMethod : public Behaviour<NativeAdsMethod>, public NativeAdPanel {
public:
    static constexpr const char* kType = "NativeAdsMethod";
    static void describe(Describe<NativeAdsMethod>& d);

    Handle<GameObject> nativeAdMainObject;  // the panel
    Handle<GameObject> showNativeAds;       // the button that opens it
    Handle<GameObject> hideNativeAds;       // the button that closes it

    void start() override;
    void update() override;

    void RequestNativeAd();
    void HandleNativeAdFailedToLoad(Handle<admob::AdLoader> sender, const std::string& message);
    void HandleUnifiedNativeAdLoaded(Handle<admob::AdLoader> sender, Handle<admob::UnifiedNativeAd> ad);
    void ShowNativeADs();
    void HideNativeAds();

private:
    Handle<admob::UnifiedNativeAd> nativeAd;
    bool unifiedNativeAdLoaded = false;
};

}  // namespace kerb::game
