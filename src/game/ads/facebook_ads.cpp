/*
 * Runs one Audience Network banner and one interstitial, creating a fresh ad object for each load.
 * Load notices set flags that the show methods test: a set flag shows the ad, a clear one starts a
 * load instead. start has to initialise the network before its first load. update watches the
 * screen size from frame to frame and, when the screen has turned, has the banner placed again.
 */
#include "game/ads/facebook_ads.h"

#include "game/ads/ad_networks.h"
#include "game/ads/ad_settings.h"
#include "platform/ads/audience_network_ads.h"
#include "platform/core/log.h"
#include "platform/ui/ui_system.h"

namespace kerb::game {

namespace {
// The custom banner position: this many points below the top of the screen.
constexpr double kCustomBannerOffset = 100.0;
}  // namespace

void FacebookAds::describe(Describe<FacebookAds>& d) {
    d.field("FB_BannerID", &FacebookAds::FB_BannerID)
        .field("FB_IntrestitialID", &FacebookAds::FB_IntrestitialID)
        .op("LoadBanner", &FacebookAds::LoadBanner)
        .op("HideBanner", &FacebookAds::HideBanner)
        .op("RequestIntrestitial", &FacebookAds::RequestIntrestitial)
        .op("ShowInterstitial", &FacebookAds::ShowInterstitial);
}

FacebookAds::FacebookAds()
    : FB_BannerID(AdSettings::ads().facebook.bannerId), FB_IntrestitialID(AdSettings::ads().facebook.interstitialId) {}

// An adapter that wakes while another is still alive leaves that one in place as the instance.
void FacebookAds::awake() {
    if (!hasLiveInstance()) storeInstance(*this);
}

void FacebookAds::start() {
    audience::AudienceNetworkAds& sdk = adNetworks(*this).facebook();
    // The test asks the network itself, not the stored instance, so it also holds after the first
    // adapter is gone.
    if (sdk.IsInitialized()) return;
    sdk.Initialize();
    if (!FB_BannerID.empty()) LoadBanner();
    if (!FB_IntrestitialID.empty()) RequestIntrestitial();
}

void FacebookAds::update() {
    glm::vec2 size = screenSize();
    // The first frame has no earlier size to compare with and only records one.
    if (lastScreenSize_ && *lastScreenSize_ != size) screenDimensionsChanged();
    lastScreenSize_ = size;
}

void FacebookAds::LoadBanner() {
    if (adView) adView->Dispose();
    adView = adNetworks(*this).facebook().CreateAdView(FB_BannerID, audience::AdSize::BannerHeight50);
    audience::AdView& banner = *adView;
    banner.Register(gameObject());
    currentAdViewPosition = audience::AdPosition::Custom;
    // Loading does not show the banner. The orientation noted here is what screenDimensionsChanged
    // later compares with.
    banner.AdViewDidLoad.connect(*this, [this] {
        currentScreenOrientation = screenOrientation();
        isBannerloaded = true;
    });
    banner.AdViewDidFailWithError.connect(*this, [this](const std::string&) { isBannerloaded = false; });
    banner.LoadAd();
}

void FacebookAds::ShowBanner(audience::AdPosition position) {
    if (isBannerloaded)
        adView->Show(position);
    else
        LoadBanner();
}

void FacebookAds::HideBanner() {
    if (adView) adView->Dispose();
    Log::line("AdViewTest was destroyed!");
    // Cleared before the new load, so ShowBanner does not take the fresh banner for a loaded one.
    isBannerloaded = false;
    LoadBanner();
}

// Needs an existing adView. Custom goes through the numeric form of Show, 100 points below the
// top; Top and Bottom pass the position itself.
void FacebookAds::SetAdViewPosition(audience::AdPosition adPosition) {
    switch (adPosition) {
        case audience::AdPosition::Custom:
            adView->Show(kCustomBannerOffset);
            currentAdViewPosition = adPosition;
            break;
        case audience::AdPosition::Top:
        case audience::AdPosition::Bottom:
            adView->Show(adPosition);
            currentAdViewPosition = adPosition;
            break;
    }
}

void FacebookAds::screenDimensionsChanged() {
    // A resize from 1080x1920 to 1080x1800 stays Portrait and ends here; one to 1920x1080 goes on
    // and places the banner again.
    if (!adView || screenOrientation() == currentScreenOrientation) return;
    SetAdViewPosition(currentAdViewPosition);
    currentScreenOrientation = screenOrientation();
}

void FacebookAds::RequestIntrestitial() {
    interstitialAd = adNetworks(*this).facebook().CreateInterstitialAd(FB_IntrestitialID);
    audience::InterstitialAd& ad = *interstitialAd;
    ad.Register(gameObject());
    // An interstitial replaced before it loaded must not pass for the current one.
    ad.InterstitialAdDidLoad.connect(*this, [this, self = interstitialAd] {
        Log::line("Interstitial ad loaded.");
        if (self != interstitialAd) return;
        isLoadedIntrestitial = true;
        didClose = false;
    });
    ad.InterstitialAdDidFailWithError.connect(*this, [](const std::string& error) {
        Log::line("Interstitial ad failed to load with error: " + error);
    });
    ad.InterstitialAdWillLogImpression.connect(*this, [] { Log::line("Interstitial ad logged impression."); });
    ad.InterstitialAdDidClick.connect(*this, [] { Log::line("Interstitial ad clicked."); });
    ad.InterstitialAdDidClose.connect(*this, [this] {
        Log::line("Interstitial ad did close.");
        // Set first, so that the activity's destruction after a normal close is not logged as an
        // unexpected one. The next successful load clears it.
        didClose = true;
        // RequestIntrestitial only replaces the handle, so the closed ad is disposed here.
        if (interstitialAd) interstitialAd->Dispose();
        RequestIntrestitial();
    });
    ad.InterstitialAdActivityDestroyed.connect(*this, [this] {
        if (didClose) return;
        Log::line("Interstitial activity destroyed without being closed first.");
        Log::line("Game should resume.");
    });
    ad.LoadAd();
}

void FacebookAds::ShowInterstitial() {
    if (isLoadedIntrestitial) {
        interstitialAd->Show();
        // A loaded ad is good for one showing: a second call right after this one requests a new
        // ad.
        isLoadedIntrestitial = false;
    } else {
        RequestIntrestitial();
    }
}

glm::vec2 FacebookAds::screenSize() const {
    const UiSystem* ui = engine().system<UiSystem>();
    return ui ? ui->screenSize() : glm::vec2(0.0f);
}

ScreenOrientation FacebookAds::screenOrientation() const {
    glm::vec2 size = screenSize();
    // A square screen counts as Landscape, and so does the zero size that screenSize gives without
    // a UiSystem.
    return size.y > size.x ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
}

}  // namespace kerb::game
