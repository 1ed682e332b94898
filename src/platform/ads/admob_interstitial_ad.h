#pragma once
#include <string>

#include "platform/ads/admob_ad_request.h"
#include "platform/ads/simulated_ad.h"

namespace kerb::admob {

class MobileAds;

// A Google interstitial (MobileAds::CreateInterstitialAd). Loaded once, shown once: Show() puts it on
// screen as a full-screen advertisement (opening), its close control appears after the network's
// closeDelay, closing it reports closed; a click on it reports leaving the application. Afterwards it is
// no longer loaded; load it again or make a new one.
class InterstitialAd : public SimulatedAd<InterstitialAd> {
public:
    InterstitialAd(AdNetworkHub& hub, MobileAds& sdk, std::string adUnitId);

    AdNotice<> OnAdLoaded{"OnAdLoaded"};
    AdNotice<const std::string&> OnAdFailedToLoad{"OnAdFailedToLoad"};  // the message
    AdNotice<> OnAdOpening{"OnAdOpening"};
    AdNotice<> OnAdClosed{"OnAdClosed"};
    AdNotice<> OnAdLeavingApplication{"OnAdLeavingApplication"};

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    // Shows nothing (and logs why) when not loaded or while another full-screen advertisement is up.
    void Show();
    void Destroy();

    // --- stand-in
    const std::string& adUnitId() const { return adUnitId_; }
    const AdRequest& lastRequest() const { return request_; }

private:
    std::string adUnitId_;
    AdRequest request_;
    bool loaded_ = false;
};

}  // namespace kerb::admob
