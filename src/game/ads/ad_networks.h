#pragma once
#include <string>

#include "platform/ads/ad_network_hub.h"
#include "platform/ads/admob_ad_loader.h"
#include "platform/ads/admob_ad_request_builder.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/engine_error.h"

namespace kerb::game {

// The advertising SDKs that `component` reaches. An engine without them is a setup error of the game,
// raised as an engine error on the component that needed them.
inline AdNetworkHub& adNetworks(const Component& component) {
    AdNetworkHub* hub = component.engine().system<AdNetworkHub>();
    if (!hub) throw EngineError("the engine has no advertising networks (AdNetworkHub)");
    return *hub;
}

// Starts loading one Google native ad for `adUnitId` with a plain request (no targeting); `owner` hears
// the notices through its handlers `loaded` and `failed`. Each load has a loader of its own, which the
// SDK frees once it has reported.
template <class Owner>
void loadNativeAd(Owner& owner, const std::string& adUnitId,
                  void (Owner::*loaded)(Handle<admob::AdLoader>, Handle<admob::UnifiedNativeAd>),
                  void (Owner::*failed)(Handle<admob::AdLoader>, const std::string&)) {
    Handle<admob::AdLoader> loader = adNetworks(owner).google().CreateUnifiedNativeAdLoader(adUnitId);
    loader->OnUnifiedNativeAdLoaded.connect(
        owner, [&owner, loader, loaded](Handle<admob::UnifiedNativeAd> ad) { (owner.*loaded)(loader, ad); });
    loader->OnAdFailedToLoad.connect(
        owner, [&owner, loader, failed](const std::string& message) { (owner.*failed)(loader, message); });
    loader->LoadAd(admob::AdRequestBuilder().Build());
}

}  // namespace kerb::game
