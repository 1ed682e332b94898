#pragma once
#include <string>

#include "platform/ads/simulated_ad.h"
#include "platform/core/game_object.h"

namespace kerb::audience {

// An Audience Network interstitial (AudienceNetworkAds::CreateInterstitialAd). Show() puts it on screen
// and logs an impression; its close control appears after closeDelay. Closing it reports did close and
// then, as its activity ends, activity destroyed; when the system takes it away without a close
// (AdOverlay::endActivity) only activity destroyed is reported. A click reports did click. Loaded once,
// shown once. Notices reach it only through the scene object it is registered with.
class InterstitialAd : public SimulatedAd<InterstitialAd> {
public:
    InterstitialAd(AdNetworkHub& hub, SimulatedNetwork& network, std::string placementId);

    AdNotice<> InterstitialAdDidLoad{"InterstitialAdDidLoad"};
    AdNotice<const std::string&> InterstitialAdDidFailWithError{"InterstitialAdDidFailWithError"};  // the error text
    AdNotice<> InterstitialAdWillLogImpression{"InterstitialAdWillLogImpression"};
    AdNotice<> InterstitialAdDidClick{"InterstitialAdDidClick"};
    AdNotice<> InterstitialAdDidClose{"InterstitialAdDidClose"};
    AdNotice<> InterstitialAdActivityDestroyed{"InterstitialAdActivityDestroyed"};

    void Register(Handle<GameObject> object) { registered_ = object; }
    void LoadAd();
    // false, showing nothing, when not loaded or while another full-screen advertisement is up.
    bool Show();
    void Dispose();

    // --- stand-in
    const std::string& placementId() const { return placementId_; }
    bool loaded() const { return loaded_; }
    Handle<GameObject> registeredObject() const { return registered_; }

private:
    friend class SimulatedAd<InterstitialAd>;
    bool notifiable() const { return bool(registered_); }
    void ended(FullScreenEnd how);

    std::string placementId_;
    Handle<GameObject> registered_;
    bool loaded_ = false;
};

}  // namespace kerb::audience
