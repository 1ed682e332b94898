#pragma once
#include <string>

#include "platform/ads/admob_ad_request.h"
#include "platform/ads/admob_ad_size.h"
#include "platform/ads/simulated_ad.h"

namespace kerb::admob {

class MobileAds;

// A Google banner (MobileAds::CreateBannerView). It has no show call: once a load is filled it appears on
// the overlay by itself at its position, and stays until Destroy(). A click on it opens the advertiser's
// page, which the notices report as opening, leaving the application and, on return, closed.
class BannerView : public SimulatedAd<BannerView> {
public:
    BannerView(AdNetworkHub& hub, MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position);

    AdNotice<> OnAdLoaded{"OnAdLoaded"};
    AdNotice<const std::string&> OnAdFailedToLoad{"OnAdFailedToLoad"};  // the message
    AdNotice<> OnAdOpening{"OnAdOpening"};
    AdNotice<> OnAdClosed{"OnAdClosed"};
    AdNotice<> OnAdLeavingApplication{"OnAdLeavingApplication"};

    // A failed load leaves a banner that is already showing where it is.
    void LoadAd(const AdRequest& request);
    void Destroy();

    // --- stand-in
    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    const AdRequest& lastRequest() const { return request_; }

private:
    void loadDone(bool filled);
    void clicked();

    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    AdRequest request_;
    bool loaded_ = false;
};

}  // namespace kerb::admob
