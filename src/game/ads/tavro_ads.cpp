/*
 * Shows a plain or a rewarded video by placement and logs what the network reports. The listener
 * is added before the network is initialised, so a notice sent during initialisation already finds
 * it. Showing asks the network for readiness at that moment; the latched flags play no part in it.
 */
#include "game/ads/tavro_ads.h"

#include "game/ads/ad_networks.h"
#include "game/ads/ad_settings.h"
#include "platform/ads/tavro_advertisement.h"
#include "platform/core/log.h"

namespace kerb::game {

void TavroAds::describe(Describe<TavroAds>& d) {
    d.field("gameId", &TavroAds::gameId)
        .field("testMode", &TavroAds::testMode)
        .field("videoPlacement", &TavroAds::videoPlacement)
        .field("RewardVideoPlacement", &TavroAds::RewardVideoPlacement)
        .op("ShowVideoAd", &TavroAds::ShowVideoAd)
        .op("ShowRewardedAd", &TavroAds::ShowRewardedAd);
}

TavroAds::TavroAds()
    : gameId(AdSettings::ads().tavro.gameId),
      videoPlacement(AdSettings::ads().tavro.videoPlacement),
      RewardVideoPlacement(AdSettings::ads().tavro.rewardedPlacement) {}

void TavroAds::awake() {
    // The first live instance keeps the slot; a later one does not replace it.
    if (!hasLiveInstance()) storeInstance(*this);
}

void TavroAds::start() {
    // Read from gameId and testMode at this point, so later changes to these fields do not reach
    // the network.
    tavro::Advertisement& network = adNetworks(*this).tavro();
    network.AddListener(*this);
    network.Initialize(gameId, testMode);
}

void TavroAds::ShowVideoAd() { showIfReady(videoPlacement); }

void TavroAds::ShowRewardedAd() { showIfReady(RewardVideoPlacement); }

void TavroAds::showIfReady(const std::string& placement) {
    tavro::Advertisement& network = adNetworks(*this).tavro();
    if (network.IsReady(placement)) network.Show(placement);
}

void TavroAds::OnTavroAdsReady(const std::string& placementId) {
    // An id that matches neither placement field also counts as the plain video.
    if (placementId == RewardVideoPlacement)
        isloadedRewardedVideoAd = true;
    else
        isloadedVideoAd = true;
}

void TavroAds::OnTavroAdsDidError(const std::string&) { Log::line("OnTavroDidError"); }

void TavroAds::OnTavroAdsDidStart(const std::string&) { Log::line("OntavroAdDidStart"); }

// Nothing is granted for a finished video: the result is only logged.
void TavroAds::OnTavroAdsDidFinish(const std::string&, tavro::ShowResult result) {
    switch (result) {
        case tavro::ShowResult::Finished:
            Log::line("player is rewarded");
            break;
        case tavro::ShowResult::Skipped:
            Log::line("Player skip the ad");
            break;
        case tavro::ShowResult::Failed:
            Log::line("Ad did not finish due to an error");
            break;
    }
}

}  // namespace kerb::game
