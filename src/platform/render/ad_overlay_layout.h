#pragma once
#include <cstddef>

#include <glm/vec2.hpp>

#include "platform/ads/ad_overlay.h"
#include "platform/ui/screen_rect.h"

namespace kerb {

// Where the advertisements stand on a window of `screenSize` pixels (y up). Banner sizes are in points:
// one point is a pixel on a 720-pixel-tall window and grows with the shorter side. A full-screen ad covers
// the window, with its close or skip control in the top-right corner.
class AdOverlayLayout {
public:
    explicit AdOverlayLayout(glm::vec2 screenSize) : screen_(screenSize) {}

    float pointScale() const;
    ScreenRect banner(const BannerSlot& slot) const;
    ScreenRect fullScreen() const { return {{0.0f, 0.0f}, screen_}; }
    // The control's button; the countdown stands there before the control appears.
    ScreenRect control(AdControl control) const;

    // What a press at `point` lands on: the full-screen ad's control or the ad itself while one is up
    // (nothing under it is reached), otherwise the top-most banner under the point, if any.
    enum class Target { None, Banner, FullScreen, Control };
    struct Hit {
        Target target = Target::None;
        size_t banner = 0;
    };
    Hit hit(const AdOverlay& overlay, glm::vec2 point) const;

private:
    glm::vec2 screen_;
};

}  // namespace kerb
