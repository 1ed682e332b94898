/*
 * Turns banner slots and the full-screen ad's control into pixel rectangles, and finds which of
 * them a press lands on. Each size goes through pointScale(), and hit() tests the same rectangles
 * that banner() and control() return, so drawing from them keeps picture and press area together.
 */
#include "platform/render/ad_overlay_layout.h"

#include <algorithm>

namespace kerb {

// A 1080 by 1920 window gives 1.5; the floor of 1 keeps the scale above zero for an empty window.
float AdOverlayLayout::pointScale() const { return std::max(std::min(screen_.x, screen_.y), 1.0f) / 720.0f; }

ScreenRect AdOverlayLayout::banner(const BannerSlot& slot) const {
    float s = pointScale();
    // A width of 0 or less means the full window width; 320 points at scale 1.5 become 480 pixels.
    glm::vec2 size(slot.width > 0 ? std::min(float(slot.width) * s, screen_.x) : screen_.x,
                   std::min(float(std::max(slot.height, 1)) * s, screen_.y));
    float left = 0.0f, centre = (screen_.x - size.x) * 0.5f, right = screen_.x - size.x;
    float top = screen_.y - size.y, bottom = 0.0f, middle = (screen_.y - size.y) * 0.5f;
    glm::vec2 at;
    switch (slot.anchor) {
        case BannerAnchor::Top: at = {centre, top}; break;
        case BannerAnchor::Bottom: at = {centre, bottom}; break;
        case BannerAnchor::TopLeft: at = {left, top}; break;
        case BannerAnchor::TopRight: at = {right, top}; break;
        case BannerAnchor::BottomLeft: at = {left, bottom}; break;
        case BannerAnchor::BottomRight: at = {right, bottom}; break;
        case BannerAnchor::Center: at = {centre, middle}; break;
        // offsetY counts points down from the top edge, and the clamp keeps the whole banner in
        // the window.
        case BannerAnchor::Custom: at = {centre, std::clamp(top - float(slot.offsetY) * s, 0.0f, top)}; break;
    }
    return {at, at + size};
}

ScreenRect AdOverlayLayout::control(AdControl control) const {
    float s = pointScale(), margin = 18.0f * s;
    glm::vec2 size = control == AdControl::Close ? glm::vec2(48.0f * s) : glm::vec2(132.0f * s, 48.0f * s);
    glm::vec2 max(screen_.x - margin, screen_.y - margin);
    return {max - size, max};
}

AdOverlayLayout::Hit AdOverlayLayout::hit(const AdOverlay& overlay, glm::vec2 point) const {
    if (overlay.fullScreen()) {
        AdControl c = overlay.control();
        if (c != AdControl::None && control(c).contains(point)) return {Target::Control, 0};
        return {Target::FullScreen, 0};
    }
    const auto& banners = overlay.banners();
    // Later banners lie over earlier ones, so the search runs backwards; testing before the
    // decrement lets the unsigned index reach 0 without wrapping.
    for (size_t i = banners.size(); i-- > 0;)
        if (banner(banners[i]).contains(point)) return {Target::Banner, i};
    return {};
}

}  // namespace kerb
