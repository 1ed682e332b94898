#pragma once
#include <string>

#include "platform/ads/tavro_listener.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// The Tavro video network: a video and a rewarded video placement, loaded by the network itself. The
// adapter listens to the network and latches, per kind, that a placement was once reported ready.
class TavroAds : public Behaviour<TavroAds>, public ClassInstance<TavroAds>, public tavro::Listener {
public:
    static constexpr const char* kType = "TavroAds";
    static void describe(Describe<TavroAds>& d);

    TavroAds();

    // Scene fields; the defaults are the settings' game id and placements.
    std::string gameId;
    bool testMode = false;
    std::string videoPlacement;
    std::string RewardVideoPlacement;

    // Latched by the first ready notice of their kind and never cleared: they say a placement was ready
    // once, not that it is ready now.
    bool isloadedVideoAd = false;
    bool isloadedRewardedVideoAd = false;

    void awake() override;
    void start() override;

    // Each shows its placement when the network has it ready, and does nothing otherwise.
    void ShowVideoAd();
    void ShowRewardedAd();

    void OnTavroAdsReady(const std::string& placementId) override;
    void OnTavroAdsDidError(const std::string& message) override;
    void OnTavroAdsDidStart(const std::string& placementId) override;
    void OnTavroAdsDidFinish(const std::string& placementId, tavro::ShowResult result) override;

private:
    void showIfReady(const std::string& placement);
};

}  // namespace kerb::game
