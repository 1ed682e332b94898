/*
 * Keeps the banners and the single full-screen advertisement, and works out from the time since
 * its show which control the player has. Presses go through that control to one shared ending,
 * which clears the state and then tells whoever showed the advertisement. Removal by id clears
 * without telling anyone.
 */
#include "platform/ads/ad_overlay.h"

#include <algorithm>

namespace kerb {

const char* adNetworkName(AdNetwork network) {
    switch (network) {
        case AdNetwork::Google:
            return "Google";
        case AdNetwork::Facebook:
            return "Facebook";
        case AdNetwork::Tavro:
            return "Tavro";
    }
    return "?";
}

bool AdOverlay::complete() const { return fullScreen_ && elapsed() >= fullScreen_->videoLength; }

// With closeDelay 2 and videoLength 15, a skippable video gives None before 2 s, Skip until 15 s,
// then Close. An interstitial has length 0, so it passes the first test and waits for closeDelay
// alone.
AdControl AdOverlay::control() const {
    if (!fullScreen_) return AdControl::None;
    double t = elapsed();
    if (t < fullScreen_->videoLength)
        return fullScreen_->skippable && t >= fullScreen_->closeDelay ? AdControl::Skip : AdControl::None;
    bool video = fullScreen_->videoLength > 0.0f;
    return video || t >= fullScreen_->closeDelay ? AdControl::Close : AdControl::None;
}

float AdOverlay::secondsUntilControl() const {
    if (!fullScreen_ || control() != AdControl::None) return 0.0f;
    const FullScreenAd& ad = *fullScreen_;
    double at = ad.closeDelay;
    // Close arrives at the video's end even if the skip delay is longer, hence the minimum. An
    // unskippable 15 s video at 4 s gives 11.
    if (ad.videoLength > 0.0f) at = ad.skippable ? std::min(ad.closeDelay, ad.videoLength) : ad.videoLength;
    return float(std::max(0.0, at - elapsed()));
}

bool AdOverlay::pressClose() { return control() == AdControl::Close && end(FullScreenEnd::Closed); }
bool AdOverlay::pressSkip() { return control() == AdControl::Skip && end(FullScreenEnd::Skipped); }
// A successful close stops here, so an advertisement shown by its end callback is not skipped by
// the same press.
bool AdOverlay::pressControl() { return pressClose() || pressSkip(); }
bool AdOverlay::endActivity() { return fullScreen_ && end(FullScreenEnd::ActivityEnded); }

// The screen is cleared before the stand-in hears of it, so it may show the next advertisement at once.
bool AdOverlay::end(FullScreenEnd how) {
    // Moved to a local because the callback may call showFullScreen, which stores a new onEnd_.
    auto onEnd = std::move(onEnd_);
    fullScreen_.reset();
    onEnd_ = nullptr;
    onFullScreenClick_ = nullptr;
    if (onEnd) onEnd(how);
    return true;
}

bool AdOverlay::clickBanner(size_t index) {
    if (index >= banners_.size()) return false;
    // Runs a copy, since the callback may remove or replace this banner and so destroy the stored
    // function.
    auto onClick = bannerClicks_[index];
    if (onClick) onClick();
    return true;
}

bool AdOverlay::clickFullScreen() {
    if (!fullScreen_) return false;
    auto onClick = onFullScreenClick_;
    if (onClick) onClick();
    return true;
}

void AdOverlay::showBanner(BannerSlot slot, std::function<void()> onClick) {
    for (size_t i = 0; i < banners_.size(); ++i) {
        // Replacing in place keeps the banner's index, which clickBanner relies on.
        if (banners_[i].ad == slot.ad) {
            banners_[i] = std::move(slot);
            bannerClicks_[i] = std::move(onClick);
            return;
        }
    }
    banners_.push_back(std::move(slot));
    bannerClicks_.push_back(std::move(onClick));
}

void AdOverlay::removeBanner(ObjectId ad) {
    for (size_t i = 0; i < banners_.size(); ++i) {
        if (banners_[i].ad == ad) {
            banners_.erase(banners_.begin() + long(i));
            // Erased at the same index to keep the two lists parallel.
            bannerClicks_.erase(bannerClicks_.begin() + long(i));
            return;
        }
    }
}

bool AdOverlay::showFullScreen(FullScreenAd ad, std::function<void(FullScreenEnd)> onEnd,
                               std::function<void()> onClick) {
    if (fullScreen_) return false;
    ad.shownAt = clock_.unscaledTime();
    fullScreen_ = std::move(ad);
    onEnd_ = std::move(onEnd);
    onFullScreenClick_ = std::move(onClick);
    return true;
}

void AdOverlay::removeFullScreen(ObjectId ad) {
    // An id that doesn't match leaves another ad's show untouched.
    if (!fullScreen_ || fullScreen_->ad != ad) return;
    fullScreen_.reset();
    onEnd_ = nullptr;
    onFullScreenClick_ = nullptr;
}

bool AdOverlay::showing(ObjectId ad) const {
    if (fullScreen_ && fullScreen_->ad == ad) return true;
    return std::any_of(banners_.begin(), banners_.end(), [&](const BannerSlot& b) { return b.ad == ad; });
}

}  // namespace kerb
