#pragma once
#include <string>

#include "platform/ads/audience_ad_size.h"
#include "platform/ads/simulated_ad.h"
#include "platform/core/game_object.h"

namespace kerb::audience {

// An Audience Network banner (AudienceNetworkAds::CreateAdView). A filled load does not show it: Show()
// puts it on the overlay at the top or bottom, or at a vertical offset, and moves it when called again.
// The first show after each load logs an impression; a click reports did click. Notices reach it only
// through the scene object it is registered with.
class AdView : public SimulatedAd<AdView> {
public:
    AdView(AdNetworkHub& hub, SimulatedNetwork& network, std::string placementId, AdSize size);

    AdNotice<> AdViewDidLoad{"AdViewDidLoad"};
    AdNotice<const std::string&> AdViewDidFailWithError{"AdViewDidFailWithError"};  // the error text
    AdNotice<> AdViewWillLogImpression{"AdViewWillLogImpression"};
    AdNotice<> AdViewDidClick{"AdViewDidClick"};

    void Register(Handle<GameObject> object) { registered_ = object; }
    void LoadAd();
    // false, showing nothing, before a load has filled. Show(AdPosition::Custom) needs an offset: use Show(y).
    bool Show(AdPosition position);
    // At `y` points from the top of the screen.
    bool Show(double y);
    void Dispose();

    // --- stand-in
    const std::string& placementId() const { return placementId_; }
    AdSize size() const { return size_; }
    bool loaded() const { return loaded_; }
    Handle<GameObject> registeredObject() const { return registered_; }

private:
    friend class SimulatedAd<AdView>;
    bool notifiable() const { return bool(registered_); }
    bool place(BannerAnchor anchor, double y);
    void clicked() { notify(&AdView::AdViewDidClick); }

    std::string placementId_;
    AdSize size_;
    Handle<GameObject> registered_;
    bool loaded_ = false;
    bool impressionLogged_ = false;
};

}  // namespace kerb::audience
