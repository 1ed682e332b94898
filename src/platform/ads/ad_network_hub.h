#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/admob_mobile_ads.h"
#include "platform/ads/audience_network_ads.h"
#include "platform/ads/tavro_advertisement.h"
#include "platform/core/engine_system.h"
#include "platform/core/frame_clock.h"
#include "platform/core/handle.h"

namespace kerb {

struct AdNetworkHubConfig {
    admob::MobileAdsConfig google;
    AdNetworkConfig facebook;
    tavro::AdvertisementConfig tavro;
};

// The three advertising SDKs the game uses, as in-process stand-ins that simulate their networks, and
// what they have on screen:
//   google()    the Google Mobile Ads SDK: banners, interstitials, rewarded videos, native ads
//   facebook()  the Facebook Audience Network SDK: banners, interstitials
//   tavro()     the Tavro video network's SDK: video and rewarded video placements
//   overlay()   the banners and the full-screen advertisement on screen, for the renderer and the input
//               module; blocksInput() while a full-screen advertisement is up
//
// Add it to the engine once: engine.addSystem(std::make_unique<AdNetworkHub>(engine.clock(), config)); the
// game's adapters reach it through engine.system<AdNetworkHub>().
//
// Timing: loads, shows and presses take effect at once on the ads' state and the overlay, but every notice
// (loaded, failed, opening, closed, reward...) is delivered here, in beginFrame, on the main thread between
// frames, and never from inside the call that caused it. Delays count unscaled seconds: advertisements run in
// real time, also while the game is paused. A notice posted while notices are being delivered waits for the
// next frame, so a handler that reloads at once after a failure loads again once a frame at the most.
//
// The ads (banner views, interstitials, loaders...) belong to the hub; callers hold Handle<T>s to them. A
// Destroy() or Dispose() frees the ad at once: it leaves the screen, its pending notices are dropped and its
// handles read empty, so a second destroy through `if (h) h->Destroy()` does nothing.
//
// Operation names: PascalCase names are the SDKs' own operations and notices, the ones the game's adapters
// use; camelCase names are what the stand-ins add for tests, the renderer and the input module.
class AdNetworkHub : public EngineSystem {
public:
    explicit AdNetworkHub(const FrameClock& clock, AdNetworkHubConfig config = {});
    ~AdNetworkHub() override;
    AdNetworkHub(const AdNetworkHub&) = delete;
    AdNetworkHub& operator=(const AdNetworkHub&) = delete;

    admob::MobileAds& google() { return google_; }
    audience::AudienceNetworkAds& facebook() { return facebook_; }
    tavro::Advertisement& tavro() { return tavro_; }

    const AdOverlay& overlay() const { return overlay_; }
    AdOverlay& overlay() { return overlay_; }
    bool blocksInput() const { return overlay_.blocksInput(); }

    // Delivers the notices that are due, in the order they were posted.
    void beginFrame() override;

    // --- for the stand-ins
    double now() const { return clock_.unscaledTime(); }
    // Runs `notice` between frames once `delay` unscaled seconds have passed (at the earliest next frame).
    void post(float delay, std::function<void()> notice);
    size_t pendingNotices() const { return pending_.size(); }

    template <class Ad, class... Args>
    Handle<Ad> create(Args&&... args) {
        auto ad = std::make_unique<Ad>(*this, std::forward<Args>(args)...);
        Handle<Ad> handle(ad.get());
        ads_.push_back(std::move(ad));
        return handle;
    }
    // Frees an ad made by create(); the caller must not touch the ad afterwards.
    void release(const EngineObject& ad);
    size_t liveAds() const { return ads_.size(); }

private:
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> notice;
    };

    const FrameClock& clock_;
    AdOverlay overlay_;
    std::vector<Pending> pending_;
    uint64_t nextOrder_ = 0;
    std::vector<std::unique_ptr<EngineObject>> ads_;
    // After the ads: the SDKs go first.
    admob::MobileAds google_;
    audience::AudienceNetworkAds facebook_;
    tavro::Advertisement tavro_;
};

}  // namespace kerb
