#pragma once
#include <string>

#include "platform/ads/admob_ad_request.h"
#include "platform/ads/admob_unified_native_ad.h"
#include "platform/ads/simulated_ad.h"

namespace kerb::admob {

class MobileAds;

// A native ad loader for one ad unit and the unified native format
// (MobileAds::CreateUnifiedNativeAdLoader). A filled load serves one of the native ads described under
// content/ads/native/, chosen by the network's generator, as a new UnifiedNativeAd.
//
// A loader serves one load: once it has delivered its notice, and unless a handler started another load
// on it, the hub frees it and its handle reads empty. (The game makes a new loader for every request; a
// loader kept alive per request would pile up when loads fail and are retried at once.)
class AdLoader : public SimulatedAd<AdLoader> {
public:
    AdLoader(AdNetworkHub& hub, MobileAds& sdk, std::string adUnitId);

    AdNotice<Handle<UnifiedNativeAd>> OnUnifiedNativeAdLoaded{"OnUnifiedNativeAdLoaded"};
    AdNotice<const std::string&> OnAdFailedToLoad{"OnAdFailedToLoad"};  // the message

    void LoadAd(const AdRequest& request);

    // --- stand-in
    const std::string& adUnitId() const { return adUnitId_; }
    const AdRequest& lastRequest() const { return request_; }

private:
    MobileAds& sdk_;
    std::string adUnitId_;
    AdRequest request_;
};

}  // namespace kerb::admob
