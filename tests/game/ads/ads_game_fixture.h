#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ad_manager.h"
#include "game/ads/ad_manager_cross_promotion.h"
#include "game/ads/ad_settings.h"
#include "game/ads/facebook_ads.h"
#include "game/ads/google_ads.h"
#include "game/ads/tavro_ads.h"
#include "platform/ads/ad_network_hub.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace kerb::test {

// Which networks fill their loads. A network that fills has every advertisement the adapters asked for
// ready one latency later; one that does not fails every load with "No fill".
struct Fill {
    bool google = true;
    bool facebook = true;
    bool tavro = true;
};

// A real engine with the advertising stand-ins, and the game's adapters and orchestrator on one object,
// as the menu scene holds them. Frames are a quarter of a second, so that "after the latency" is exact.
class AdGameTest : public EngineTest {
public:
    static constexpr float kStep = 0.25f;
    static constexpr float kLatency = 1.0f;
    static constexpr float kCloseDelay = 2.0f;
    static constexpr float kVideoLength = 4.0f;

protected:
    AdGameTest() {
        Settings::Ads ids;
        ids.testDevice = "0123456789ABCDEF0123456789ABCDEF";
        ids.google = {"google-app", "google-banner", "google-interstitial", "google-rewarded", "google-native"};
        ids.googleSample = {"sample-app", "sample-native"};
        ids.facebook = {"fb-banner", "fb-interstitial"};
        ids.tavro = {"tavro-game", "video", "rewardedVideo"};
        game::AdSettings::ads() = ids;
    }

    static AdNetworkHubConfig networks(Fill fill = {}) {
        AdNetworkHubConfig config;
        auto set = [](AdNetworkConfig& n, bool fills) {
            n.fillRate = fills ? 1.0f : 0.0f;
            n.latency = kLatency;
            n.closeDelay = kCloseDelay;
            n.videoLength = kVideoLength;
        };
        set(config.google.network, fill.google);
        set(config.facebook, fill.facebook);
        set(config.tavro.network, fill.tavro);
        config.google.contentDir = KERB_SOURCE_DIR "/content";
        return config;
    }

    AdNetworkHub& makeHub(AdNetworkHubConfig config) {
        hub = &engine.addSystem(std::make_unique<AdNetworkHub>(engine.clock(), std::move(config)));
        return *hub;
    }
    AdNetworkHub& makeHub(Fill fill = {}) { return makeHub(networks(fill)); }

    struct Ads {
        game::AdManager& manager;
        game::GoogleAds& google;
        game::FacebookAds& facebook;
        game::TavroAds& tavro;
    };
    // The orchestrator's object with the three adapters, created as a scene creates it.
    Ads addAds(const char* name = "Ads") {
        Engine::Batch batch(engine);
        GameObject& o = engine.createObject(name);
        return {o.addComponent<game::AdManager>(), o.addComponent<game::GoogleAds>(),
                o.addComponent<game::FacebookAds>(), o.addComponent<game::TavroAds>()};
    }

    void run(float seconds) { frames(int(seconds / kStep + 0.5f), kStep); }

    // Runs the operation `op` of `c` as a control does: by name, through the component's description.
    static void call(Component& c, const std::string& op) {
        const OperationInfo* info = c.type().operation(op);
        ASSERT_NE(info, nullptr) << c.typeName() << " has no operation " << op;
        info->call(c, 0);
    }

    // What the full-screen advertisement on screen is: "Google Interstitial", "Tavro video"... or "nothing".
    std::string onScreen() const {
        const auto& ad = hub->overlay().fullScreen();
        if (!ad) return "nothing";
        const char* format = ad->format == FullScreenFormat::Interstitial    ? "Interstitial"
                             : ad->format == FullScreenFormat::RewardedVideo ? "RewardedVideo"
                                                                             : "Video";
        return std::string(adNetworkName(ad->network)) + " " + format + " " + ad->unitId;
    }

    // The log lines written since `mark` lines were there.
    static std::vector<std::string> linesSince(size_t mark) {
        const auto& all = Log::lines();
        return {all.begin() + std::ptrdiff_t(std::min(mark, all.size())), all.end()};
    }
    static size_t count(std::string_view line) {
        size_t n = 0;
        for (const std::string& l : Log::lines()) n += l == line;
        return n;
    }

    AdNetworkHub* hub = nullptr;
};

}  // namespace kerb::test
