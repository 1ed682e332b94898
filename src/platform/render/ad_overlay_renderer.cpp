/*
 * Queues the ad overlay into the quad batch: first each banner, then, if a full-screen ad is up,
 * its opaque panel, captions, video progress and corner control. Rectangles come from an
 * AdOverlayLayout built for the same screen size, and the remaining sizes are scaled by its point
 * scale or taken as shares of those rectangles. The overlay is only read here; its timing and the
 * choice of control are its own.
 */
#include "platform/render/ad_overlay_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/string_table.h"
#include "platform/render/ad_overlay_layout.h"
#include "platform/render/quad_batch.h"
#include "platform/ui/text.h"

namespace kerb {
namespace {

constexpr Color kBadge{0.98f, 0.76f, 0.18f, 1.0f};
constexpr Color kInk{0.12f, 0.13f, 0.16f, 1.0f};
constexpr Color kPaper{0.97f, 0.97f, 0.96f, 1.0f};
constexpr Color kShade{0.05f, 0.06f, 0.09f, 1.0f};
constexpr Color kLight{0.93f, 0.94f, 0.96f, 1.0f};

const char* formatName(FullScreenFormat f) {
    switch (f) {
        case FullScreenFormat::Interstitial: return "interstitial";
        case FullScreenFormat::RewardedVideo: return "rewarded video";
        case FullScreenFormat::Video: return "video";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new format is not handled above.
    return "";
}

}  // namespace

void AdOverlayRenderer::draw(const AdOverlay& overlay, glm::vec2 screen, double now, const StringTable& strings) {
    AdOverlayLayout layout(screen);
    float s = layout.pointScale();
    for (const BannerSlot& slot : overlay.banners()) {
        ScreenRect r = layout.banner(slot);
        float h = r.size().y;
        batch_.rect(r, {0.72f, 0.73f, 0.75f, 1.0f});
        // The inset of one point leaves the grey rectangle beneath showing as a border.
        batch_.rect({r.min + 1.0f * s, r.max - 1.0f * s}, kPaper);
        // Low banners shrink their text: at scale 1, a height of 50 keeps 16, while a height of 30
        // gives 12.6.
        float text = std::min(16.0f * s, h * 0.42f);
        ScreenRect badge{{r.min.x + 8.0f * s, r.min.y + h * 0.22f}, {r.min.x + 8.0f * s + text * 4.6f, r.max.y - h * 0.22f}};
        batch_.rect(badge, kBadge, {4.0f * s});
        batch_.text(font_, strings.text(slot.testAd ? "ads.test_ad" : "ads.badge"), badge, text * 0.85f, Text::MiddleCenter, kInk);
        // The label starts from the badge's right edge, so it moves along when the text size
        // changes the badge's width.
        ScreenRect label{{badge.max.x + 10.0f * s, r.min.y}, {r.max.x - 8.0f * s, r.max.y}};
        batch_.text(font_, strings.format("ads.banner", {{"network", std::string(adNetworkName(slot.network))}}), label, text, Text::MiddleLeft, kInk);
    }

    const std::optional<FullScreenAd>& ad = overlay.fullScreen();
    if (!ad) return;
    ScreenRect all = layout.fullScreen();
    batch_.rect(all, kShade);
    glm::vec2 c = all.centre();
    float unit = 40.0f * s;
    batch_.text(font_, strings.text(ad->testAd ? "ads.test_ad" : "ads.advertisement"), {{0, c.y}, {screen.x, c.y + 2.0f * unit}}, 1.6f * unit,
                Text::MiddleCenter, kLight);
    batch_.text(font_, std::string(adNetworkName(ad->network)) + " " + formatName(ad->format),
                {{0, c.y - 1.2f * unit}, {screen.x, c.y}}, 0.6f * unit, Text::MiddleCenter, {0.7f, 0.73f, 0.8f, 1.0f});
    // An ad without a video length gets no bar, which also keeps the division below from dividing
    // by zero.
    if (ad->videoLength > 0.0f) {
        // The times are subtracted as doubles before narrowing, so a large clock value does not
        // cost precision. The clamp keeps the bar full once the video is over.
        float played = std::clamp(float(now - ad->shownAt) / ad->videoLength, 0.0f, 1.0f);
        ScreenRect bar{{screen.x * 0.2f, c.y - 2.4f * unit}, {screen.x * 0.8f, c.y - 2.4f * unit + 6.0f * s}};
        batch_.rect(bar, {1.0f, 1.0f, 1.0f, 0.2f}, {3.0f * s});
        // The track's rectangle is reused for the fill: on a 1000-pixel-wide screen it spans 200
        // to 800, and a quarter played ends it at 350.
        bar.max.x = bar.min.x + bar.size().x * played;
        batch_.rect(bar, kBadge, {3.0f * s});
    }

    AdControl control = overlay.control();
    if (control == AdControl::None) {
        // While no control is offered, the countdown takes the close button's square, and rounding
        // by half its width makes it a disc.
        ScreenRect r = layout.control(AdControl::Close);
        batch_.rect(r, {1.0f, 1.0f, 1.0f, 0.15f}, {r.size().x * 0.5f});
        // Rounded up, so 2.1 seconds left reads 3 and 0 does not show while time remains.
        std::string seconds = std::to_string(int(std::ceil(overlay.secondsUntilControl())));
        batch_.text(font_, seconds, r, r.size().y * 0.45f, Text::MiddleCenter, kLight);
    } else {
        ScreenRect r = layout.control(control);
        batch_.rect(r, {1.0f, 1.0f, 1.0f, 0.9f}, {r.size().y * 0.5f});
        batch_.text(font_, control == AdControl::Close ? std::string("\xC3\x97") : strings.text("ads.skip"), r,
                    r.size().y * (control == AdControl::Close ? 0.7f : 0.42f), Text::MiddleCenter, kInk);
    }
}

}  // namespace kerb
