#pragma once
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/ads/audience_ad_size.h"
#include "platform/ads/audience_ad_view.h"
#include "platform/ads/audience_interstitial_ad.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// How the screen stands: taller than wide, or not.
enum class ScreenOrientation { Landscape, Portrait };

// The Facebook Audience Network: a banner that loads hidden and shows on request, and an interstitial.
// Only the first adapter of a run initialises the network and loads at start. A hidden banner and a
// closed interstitial start their next load at once; a failed load waits for the next request.
class FacebookAds : public Behaviour<FacebookAds>, public ClassInstance<FacebookAds> {
public:
    static constexpr const char* kType = "FacebookAds";
    static void describe(Describe<FacebookAds>& d);

    FacebookAds();

    // Scene fields; the defaults are the settings' placements. Empty: nothing of that kind loads at start.
    std::string FB_BannerID;
    std::string FB_IntrestitialID;

    Handle<audience::AdView> adView;
    audience::AdPosition currentAdViewPosition = audience::AdPosition::Custom;
    ScreenOrientation currentScreenOrientation = ScreenOrientation::Landscape;
    bool isBannerloaded = false;
    Handle<audience::InterstitialAd> interstitialAd;
    // Read by the orchestrator: the current interstitial has loaded and has not been shown.
    bool isLoadedIntrestitial = false;
    bool didClose = false;

    void awake() override;
    void start() override;
    void update() override;

    void LoadBanner();
    void ShowBanner(audience::AdPosition position);
    // Disposes the banner and at once loads a fresh one, which stays hidden until ShowBanner.
    void HideBanner();
    void SetAdViewPosition(audience::AdPosition adPosition);
    void RequestIntrestitial();
    void ShowInterstitial();

    // The screen rectangle changed size: a banner moved into a new orientation is put back in its place.
    void screenDimensionsChanged();
    ScreenOrientation screenOrientation() const;

private:
    glm::vec2 screenSize() const;

    std::optional<glm::vec2> lastScreenSize_;
};

}  // namespace kerb::game
