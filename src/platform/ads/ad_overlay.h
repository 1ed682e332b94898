#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/frame_clock.h"
#include "platform/core/object_id.h"

namespace kerb {

enum class AdNetwork { Google, Facebook, Tavro };
const char* adNetworkName(AdNetwork network);

// Where a banner stands. Custom: at offsetY points from the top of the screen.
enum class BannerAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

// A banner on screen.
struct BannerSlot {
    ObjectId ad;  // the banner's own id
    AdNetwork network = AdNetwork::Google;
    std::string unitId;  // ad unit or placement
    BannerAnchor anchor = BannerAnchor::Top;
    double offsetY = 0.0;
    int width = 0;  // points; 0 spans the width of the screen
    int height = 50;
    bool testAd = true;
};

enum class FullScreenFormat { Interstitial, RewardedVideo, Video };

// A full-screen advertisement on screen. An interstitial's close control appears closeDelay seconds after
// the show. A video plays for videoLength seconds; a skippable one offers a skip control after closeDelay;
// once it is complete, the close control is there at once. Times are unscaled seconds.
struct FullScreenAd {
    ObjectId ad;  // the ad object's id; empty for a Tavro placement, which is not an object
    AdNetwork network = AdNetwork::Google;
    FullScreenFormat format = FullScreenFormat::Interstitial;
    std::string unitId;
    bool testAd = true;
    bool skippable = false;
    float closeDelay = 2.0f;
    float videoLength = 0.0f;  // 0 for an interstitial
    double shownAt = 0.0;
};

// The control the player can press on the full-screen advertisement now.
enum class AdControl { None, Skip, Close };
// How a full-screen advertisement left the screen. ActivityEnded: the system took it away without the
// player closing it (the application was sent away, the ad's activity was destroyed).
enum class FullScreenEnd { Closed, Skipped, ActivityEnded };

// What the advertising SDK stand-ins have on screen, for the renderer to draw and the input module to
// honour: banners, and at most one full-screen advertisement, which blocks the game's input while it is up.
// The player's side (press, click) is for the input module, tests and scripted sessions; the SDK side is
// for the stand-ins only.
class AdOverlay {
public:
    explicit AdOverlay(const FrameClock& clock) : clock_(clock) {}
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // --- what is showing
    const std::vector<BannerSlot>& banners() const { return banners_; }
    const std::optional<FullScreenAd>& fullScreen() const { return fullScreen_; }
    bool blocksInput() const { return fullScreen_.has_value(); }
    AdControl control() const;
    // Seconds until a control appears (the countdown on the control); 0 while one is available.
    float secondsUntilControl() const;
    // The advertisement on screen is done: a video that has played to its end, or any interstitial.
    bool complete() const;

    // --- the player. Each answers whether it did anything.
    bool pressClose();  // when control() is Close
    bool pressSkip();   // when control() is Skip
    bool pressControl();  // whichever of the two shows
    bool clickBanner(size_t index);
    bool clickFullScreen();
    bool endActivity();  // the system takes the full-screen advertisement away

    // --- the stand-ins
    // Shows or replaces the banner of slot.ad; `onClick` hears clicks on it.
    void showBanner(BannerSlot slot, std::function<void()> onClick);
    void removeBanner(ObjectId ad);
    // Refused (false) while another full-screen advertisement is up. Sets ad.shownAt to now; `onEnd` hears
    // how it left the screen, `onClick` clicks on it.
    bool showFullScreen(FullScreenAd ad, std::function<void(FullScreenEnd)> onEnd, std::function<void()> onClick);
    // Takes it away without an end notice (its ad was destroyed).
    void removeFullScreen(ObjectId ad);
    bool showing(ObjectId ad) const;

private:
    double elapsed() const { return clock_.unscaledTime() - fullScreen_->shownAt; }
    bool end(FullScreenEnd how);

    const FrameClock& clock_;
    std::vector<BannerSlot> banners_;
    std::vector<std::function<void()>> bannerClicks_;  // parallel to banners_
    std::optional<FullScreenAd> fullScreen_;
    std::function<void(FullScreenEnd)> onEnd_;
    std::function<void()> onFullScreenClick_;
};

}  // namespace kerb
