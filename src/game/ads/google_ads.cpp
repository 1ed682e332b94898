/*
 * Runs a banner, an interstitial and a rewarded video on the Google network. Each request method
 * creates a new ad object, connects its notices to the Handle methods and then loads it with the
 * shared request from CreateAdRequest. The show methods ask the ad object itself whether it is
 * loaded and request another if it is not. Two notices lead back into a request, the
 * interstitial's close and the earned reward; the others only write to the log.
 */
#include "game/ads/google_ads.h"

#include "game/ads/ad_networks.h"
#include "game/ads/ad_settings.h"
#include "platform/ads/admob_ad_request_builder.h"
#include "platform/ads/admob_mobile_ads.h"
#include "platform/core/log.h"

namespace kerb::game {

// The operations listed are methods without parameters. RequestBanner needs a position and is not
// among them.
void GoogleAds::describe(Describe<GoogleAds>& d) {
    d.field("appId", &GoogleAds::appId)
        .field("bannerId", &GoogleAds::bannerId)
        .field("intrestitialId", &GoogleAds::intrestitialId)
        .field("rewardedId", &GoogleAds::rewardedId)
        .op("HideBanner", &GoogleAds::HideBanner)
        .op("RequestInterstitial", &GoogleAds::RequestInterstitial)
        .op("RequestRewardedVideoAds", &GoogleAds::RequestRewardedVideoAds)
        .op("ShowInterstitial", &GoogleAds::ShowInterstitial)
        .op("ShowRewardedAd", &GoogleAds::ShowRewardedAd);
}

GoogleAds::GoogleAds()
    : appId(AdSettings::ads().google.appId),
      bannerId(AdSettings::ads().google.bannerId),
      intrestitialId(AdSettings::ads().google.interstitialId),
      rewardedId(AdSettings::ads().google.rewardedId) {}

// A second adapter does not take over the instance while the first is alive, but its start still
// runs in full.
void GoogleAds::awake() {
    if (!hasLiveInstance()) storeInstance(*this);
}

void GoogleAds::start() {
    // Initialisation comes before the first requests. An empty identifier skips that kind of ad,
    // and no banner is loaded here because its position comes from the caller of RequestBanner.
    adNetworks(*this).google().Initialize(appId);
    if (!intrestitialId.empty()) RequestInterstitial();
    if (!rewardedId.empty()) RequestRewardedVideoAds();
}

// Banner, interstitial and rewarded video share this request, so a change here affects the three
// of them. Apart from the test device, which comes from the settings, its values are fixed.
admob::AdRequest GoogleAds::CreateAdRequest() const {
    return admob::AdRequestBuilder()
        .AddTestDevice(AdSettings::ads().testDevice)
        .AddKeyword("game")
        .SetGender(admob::Gender::Male)
        .SetBirthday({1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

void GoogleAds::RequestBanner(admob::AdPosition pos) {
    // The old banner is destroyed before its handle is overwritten, since afterwards nothing here
    // could reach it.
    if (bannerView) bannerView->Destroy();
    bannerView = adNetworks(*this).google().CreateBannerView(bannerId, admob::AdSize::SmartBanner, pos);
    admob::BannerView& banner = *bannerView;
    // The handlers are connected before LoadAd, so no notice of this load can be missed.
    banner.OnAdLoaded.connect(*this, [this] { HandleAdLoaded(); });
    banner.OnAdFailedToLoad.connect(*this, [this](const std::string& m) { HandleAdFailedToLoad(m); });
    banner.OnAdOpening.connect(*this, [this] { HandleAdOpened(); });
    banner.OnAdClosed.connect(*this, [this] { HandleAdClosed(); });
    banner.OnAdLeavingApplication.connect(*this, [this] { HandleAdLeftApplication(); });
    banner.LoadAd(CreateAdRequest());
}

// Unlike the Facebook adapter, this starts no new load; the banner returns only through another
// RequestBanner. Calling it with no banner does nothing.
void GoogleAds::HideBanner() {
    if (bannerView) bannerView->Destroy();
}

void GoogleAds::RequestInterstitial() {
    // On the way from HandleInterstitialClosed this destroys the ad that was just closed.
    if (interstitial) interstitial->Destroy();
    interstitial = adNetworks(*this).google().CreateInterstitialAd(intrestitialId);
    admob::InterstitialAd& ad = *interstitial;
    ad.OnAdLoaded.connect(*this, [this] { HandleInterstitialLoaded(); });
    ad.OnAdFailedToLoad.connect(*this, [this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
    ad.OnAdOpening.connect(*this, [this] { HandleInterstitialOpened(); });
    ad.OnAdClosed.connect(*this, [this] { HandleInterstitialClosed(); });
    ad.OnAdLeavingApplication.connect(*this, [this] { HandleInterstitialLeftApplication(); });
    ad.LoadAd(CreateAdRequest());
}

void GoogleAds::RequestRewardedVideoAds() {
    // The new ad takes over the handle at once, so from here on ShowRewardedAd tests the new one,
    // which has yet to load.
    rewardedAd = adNetworks(*this).google().CreateRewardedAd(rewardedId);
    admob::RewardedAd& ad = *rewardedAd;
    ad.OnAdLoaded.connect(*this, [this] { HandleRewardedAdLoaded(); });
    ad.OnAdFailedToLoad.connect(*this, [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); });
    ad.OnAdOpening.connect(*this, [this] { HandleRewardedAdOpening(); });
    ad.OnAdFailedToShow.connect(*this, [this](const std::string& m) { HandleRewardedAdFailedToShow(m); });
    ad.OnUserEarnedReward.connect(*this, [this](const admob::Reward& r) { HandleUserEarnedReward(r); });
    ad.OnAdClosed.connect(*this, [this] { HandleRewardedAdClosed(); });
    ad.LoadAd(CreateAdRequest());
}

void GoogleAds::ShowInterstitial() {
    // The handle is tested first because it is empty until the first request, for instance when
    // intrestitialId was empty at start.
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    Log::line("Interstitial is not ready yet");
    RequestInterstitial();
}

// Works like ShowInterstitial: a call that finds nothing loaded shows nothing itself, and the
// caller has to call again once the new ad has loaded.
void GoogleAds::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    Log::line("Rewarded ad is not ready yet");
    RequestRewardedVideoAds();
}

void GoogleAds::HandleAdLoaded() { Log::line("HandleAdLoaded event received"); }

// The logged name differs from the method's, so search the log for HandleFailedToReceiveAd.
// Nothing is retried here; the next banner comes with the next RequestBanner.
void GoogleAds::HandleAdFailedToLoad(const std::string& message) {
    Log::line("HandleFailedToReceiveAd event received with message: " + message);
}

void GoogleAds::HandleAdOpened() { Log::line("HandleAdOpened event received"); }

void GoogleAds::HandleAdClosed() { Log::line("HandleAdClosed event received"); }

void GoogleAds::HandleAdLeftApplication() { Log::line("HandleAdLeftApplication event received"); }

void GoogleAds::HandleInterstitialLoaded() { Log::line("HandleInterstitialLoaded event received"); }

// Requesting again from here would loop for as long as loading fails, so the retry is left to
// ShowInterstitial.
void GoogleAds::HandleInterstitialFailedToLoad(const std::string& message) {
    Log::line("HandleInterstitialFailedToLoad event received with message: " + message);
}

void GoogleAds::HandleInterstitialOpened() { Log::line("HandleInterstitialOpened event received"); }

void GoogleAds::HandleInterstitialClosed() {
    Log::line("HandleInterstitialClosed event received");
    // Loads ahead, so that the next ShowInterstitial can find an ad ready.
    RequestInterstitial();
}

void GoogleAds::HandleInterstitialLeftApplication() { Log::line("HandleInterstitialLeftApplication event received"); }

void GoogleAds::HandleRewardedAdLoaded() { Log::line("HandleRewardedAdLoaded event received"); }

void GoogleAds::HandleRewardedAdFailedToLoad(const std::string& message) {
    Log::line("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void GoogleAds::HandleRewardedAdOpening() { Log::line("HandleRewardedAdOpening event received"); }

void GoogleAds::HandleRewardedAdFailedToShow(const std::string& message) {
    Log::line("HandleRewardedAdFailedToShow event received with message: " + message);
}

// Nothing is granted for a rewarded video; the reward only makes room for the next one.
void GoogleAds::HandleUserEarnedReward(const admob::Reward&) { RequestRewardedVideoAds(); }

// Closing starts no load. A video closed before its reward was earned is therefore replaced only
// when ShowRewardedAd next finds nothing loaded.
void GoogleAds::HandleRewardedAdClosed() { Log::line("HandleRewardedAdClosed event received"); }

}  // namespace kerb::game
