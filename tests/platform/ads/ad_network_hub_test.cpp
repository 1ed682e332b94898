/*
 * Drives the simulated ad networks through loading, failing, showing and destroying, and checks
 * when each notice is heard. Tests build a hub from a config, connect handlers that append to the
 * shared events list, start a load, then advance time and compare the list. Calls such as LoadAd
 * and Show return before their notices are sent; those arrive on later frames. Ads are held by
 * handles that turn empty once the ad is gone, while the hub counts those still alive.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/ads/admob_ad_loader.h"
#include "platform/ads/admob_ad_request_builder.h"
#include "platform/ads/admob_banner_view.h"
#include "platform/ads/admob_interstitial_ad.h"
#include "platform/ads/admob_rewarded_ad.h"
#include "platform/ads/audience_ad_view.h"
#include "platform/ads/audience_interstitial_ad.h"
#include "platform/core/log.h"

namespace kerb::test {
namespace {

using Strings = std::vector<std::string>;

class AdNetworkHubTest : public AdsTest {};

TEST_F(AdNetworkHubTest, ALoadIsHeardAfterTheLatencyAndNeverDuringTheCall) {
    AdNetworkHub& hub = makeHub();
    auto ad = hub.google().CreateInterstitialAd("interstitial-unit");
    ad->OnAdLoaded.connect(probe(), heard("loaded"));
    ad->LoadAd(admob::AdRequestBuilder().Build());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->IsLoaded());
    // Three quarters of a second is still within the default latency; a full second is past it.
    run(0.75f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->IsLoaded());
    run(0.25f);
    EXPECT_EQ(events, Strings{"loaded"});
    EXPECT_TRUE(ad->IsLoaded());
    // Two more seconds show that a load is reported once and not again on later frames.
    run(2.0f);
    EXPECT_EQ(events, Strings{"loaded"});
}

TEST_F(AdNetworkHubTest, WithNoLatencyNoticesStillWaitForTheNextFrame) {
    AdNetworkHubConfig config = defaults();
    config.google.network.latency = 0.0f;
    AdNetworkHub& hub = makeHub(config);
    auto ad = hub.google().CreateInterstitialAd("interstitial-unit");
    ad->OnAdLoaded.connect(probe(), heard("loaded"));
    ad->OnAdOpening.connect(probe(), heard("opening"));
    ad->LoadAd({});
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_EQ(events, Strings{"loaded"});
    ad->Show();
    EXPECT_TRUE(hub.blocksInput());  // on screen at once, heard of between frames
    EXPECT_EQ(events, Strings{"loaded"});
    frames(1);
    EXPECT_EQ(events, (Strings{"loaded", "opening"}));
}

TEST_F(AdNetworkHubTest, EveryKindOfLoadFailsWithNoFillAtAFillRateOfZero) {
    AdNetworkHubConfig config = defaults();
    // Each network has a fill rate of its own, so both must be set to zero for all six loads to
    // fail.
    config.google.network.fillRate = 0.0f;
    config.facebook.fillRate = 0.0f;
    AdNetworkHub& hub = makeHub(config);
    Component& owner = probe();

    auto banner = hub.google().CreateBannerView("banner-unit", admob::AdSize::SmartBanner, admob::AdPosition::Top);
    banner->OnAdFailedToLoad.connect(owner, heardText("google banner"));
    banner->LoadAd({});
    auto interstitial = hub.google().CreateInterstitialAd("interstitial-unit");
    interstitial->OnAdFailedToLoad.connect(owner, heardText("google interstitial"));
    interstitial->LoadAd({});
    auto rewarded = hub.google().CreateRewardedAd("rewarded-unit");
    rewarded->OnAdFailedToLoad.connect(owner, heardText("google rewarded"));
    rewarded->LoadAd({});
    auto loader = hub.google().CreateUnifiedNativeAdLoader("native-unit");
    loader->OnAdFailedToLoad.connect(owner, heardText("google native"));
    loader->LoadAd({});
    auto adView = hub.facebook().CreateAdView("fb-banner", audience::AdSize::BannerHeight50);
    // The Facebook ads are registered with a game object before they load, a step the Google ones
    // don't have.
    adView->Register(owner.gameObject());
    adView->AdViewDidFailWithError.connect(owner, heardText("facebook banner"));
    adView->LoadAd();
    auto fbInterstitial = hub.facebook().CreateInterstitialAd("fb-interstitial");
    fbInterstitial->Register(owner.gameObject());
    fbInterstitial->InterstitialAdDidFailWithError.connect(owner, heardText("facebook interstitial"));
    fbInterstitial->LoadAd();

    run(1.0f);
    // All six loads start in the same frame, and their notices come in the order of the LoadAd
    // calls.
    EXPECT_EQ(events,
              (Strings{"google banner: No fill", "google interstitial: No fill", "google rewarded: No fill",
                       "google native: No fill", "facebook banner: No fill", "facebook interstitial: No fill"}));
    EXPECT_FALSE(banner->loaded());
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_FALSE(rewarded->IsLoaded());
    // Show on a Facebook ad tells by its return value that nothing was loaded to show.
    EXPECT_FALSE(adView->Show(audience::AdPosition::Top));
    EXPECT_FALSE(fbInterstitial->Show());
    EXPECT_TRUE(hub.overlay().banners().empty());
}

TEST_F(AdNetworkHubTest, AHandlerThatReloadsAtOnceLoadsOnceAFrame) {
    AdNetworkHubConfig config = defaults();
    config.google.network.fillRate = 0.0f;
    config.google.network.latency = 0.0f;
    AdNetworkHub& hub = makeHub(config);
    int failures = 0;
    // Held in a named std::function so that the failure handler can call it again. The handlers
    // capture it and the counter by reference, which holds because all frames run before this test
    // returns.
    std::function<void()> request = [&] {
        auto loader = hub.google().CreateUnifiedNativeAdLoader("native-unit");
        loader->OnAdFailedToLoad.connect(probe(), [&](const std::string&) {
            ++failures;
            request();
        });
        loader->LoadAd({});
    };
    request();
    frames(5);
    // With no latency, a reload made inside a handler could be answered in the same pass and never
    // end. It must wait for the next frame instead, so 5 frames give 5 failures.
    EXPECT_EQ(failures, 5);
    // The one left is the loader requested by the fifth failure, still waiting for its frame.
    EXPECT_EQ(hub.liveAds(), 1u);  // each loader is freed once it has been heard
}

// Runs 40 loads on a hub of its own (no engine needed) and returns which were filled.
std::string fills(uint64_t seed) {
    FrameClock clock;
    AdNetworkHubConfig config;
    config.google.network.fillRate = 0.5f;
    config.google.network.seed = seed;
    // The hub is given the clock, so the clock is declared first and outlives it.
    AdNetworkHub hub(clock, config);
    std::string pattern;
    for (int i = 0; i < 40; ++i) {
        auto ad = hub.google().CreateInterstitialAd("interstitial-unit");
        // No owner component is passed, as there is no engine here to hold one.
        ad->OnAdLoaded.connect([&] { pattern += 'L'; });
        ad->OnAdFailedToLoad.connect([&](const std::string&) { pattern += '-'; });
        ad->LoadAd({});
        // The clock moves first, so that the hub sees the new time. A whole second outlasts the
        // latency, which settles each load within its own turn of the loop and adds one letter to
        // the pattern.
        clock.beginFrame(1.0f);
        hub.beginFrame();
    }
    return pattern;
}

TEST_F(AdNetworkHubTest, TheSameSeedGivesTheSameFills) {
    std::string first = fills(7);
    ASSERT_EQ(first.size(), 40u);
    // At a rate of one half, both outcomes must turn up. A pattern of one letter would make the
    // seed comparisons below meaningless.
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
    EXPECT_EQ(fills(7), first);
    EXPECT_NE(fills(8), first);
}

TEST_F(AdNetworkHubTest, DestroyingTwiceIsHarmlessAndADestroyedAdHearsNothing) {
    AdNetworkHub& hub = makeHub();
    auto banner = hub.google().CreateBannerView("banner-unit", admob::AdSize::SmartBanner, admob::AdPosition::Top);
    banner->OnAdLoaded.connect(probe(), heard("loaded"));
    banner->LoadAd({});
    auto adView = hub.facebook().CreateAdView("fb-banner", audience::AdSize::BannerHeight50);
    adView->Register(probe().gameObject());
    adView->AdViewDidLoad.connect(probe(), heard("fb loaded"));
    adView->LoadAd();
    EXPECT_EQ(hub.liveAds(), 2u);

    // Destroy and Dispose empty the caller's handle, so on the second pass both tests are false
    // and neither call is made.
    for (int i = 0; i < 2; ++i) {
        if (banner) banner->Destroy();
        if (adView) adView->Dispose();
    }
    EXPECT_FALSE(banner);
    EXPECT_FALSE(adView);
    EXPECT_EQ(hub.liveAds(), 0u);
    // Both loads were still pending when the ads went. Waiting past the latency shows that their
    // results are dropped and no banner appears afterwards.
    run(2.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(hub.overlay().banners().empty());
}

TEST_F(AdNetworkHubTest, DestroyingAShowingAdTakesItOffTheScreen) {
    AdNetworkHub& hub = makeHub();
    auto ad = hub.google().CreateInterstitialAd("interstitial-unit");
    ad->OnAdClosed.connect(probe(), heard("closed"));
    ad->LoadAd({});
    run(1.0f);
    ad->Show();
    ASSERT_TRUE(hub.blocksInput());
    ad->Destroy();
    EXPECT_FALSE(hub.blocksInput());
    EXPECT_FALSE(hub.overlay().fullScreen());
    run(1.0f);
    // Taking the ad down by destroying it is not a close by the player, so OnAdClosed stays
    // silent.
    EXPECT_TRUE(events.empty());
}

TEST_F(AdNetworkHubTest, AnAdMayBeDisposedFromItsOwnNotice) {
    AdNetworkHub& hub = makeHub();
    auto ad = hub.facebook().CreateInterstitialAd("fb-interstitial");
    ad->Register(probe().gameObject());
    // The ad goes away while one of its own notices is being delivered. The handler captures the
    // handle by reference, so it is the test's own handle that turns empty.
    ad->InterstitialAdDidClose.connect(probe(), [&] {
        events.push_back("did close");
        if (ad) ad->Dispose();
    });
    ad->InterstitialAdActivityDestroyed.connect(probe(), heard("activity destroyed"));
    ad->LoadAd();
    run(1.0f);
    ASSERT_TRUE(ad->Show());
    // Gives the close control time to appear; pressClose is refused before that.
    run(2.0f);
    ASSERT_TRUE(hub.overlay().pressClose());
    run(1.0f);
    // The activity-destroyed notice would have followed the close, but disposing the ad drops what
    // it had yet to send.
    EXPECT_EQ(events, Strings{"did close"});
    EXPECT_FALSE(ad);
}

TEST_F(AdNetworkHubTest, ADestroyedOwnerHearsNothingAndAThrowingHandlerIsLogged) {
    AdNetworkHub& hub = makeHub();
    GameObject& gone = engine.createObject("Gone");
    AdProbe& goneProbe = gone.addComponent<AdProbe>();
    auto ad = hub.google().CreateInterstitialAd("interstitial-unit");
    ad->OnAdLoaded.connect(goneProbe, heard("gone"));
    ad->OnAdLoaded.connect(probe(), []() { throw EngineError("reference is not set"); });
    ad->OnAdLoaded.connect(probe(), heard("after the throw"));
    ad->LoadAd({});
    // Destroyed after the load began and before its notice is due, so the connection exists but
    // its owner doesn't when the notice is sent.
    engine.destroy(gone);
    // Allows for the single error logged by the throwing handler.
    expectedErrors = 1;
    run(1.0f);
    // One handler's exception must not keep the notice from those connected after it.
    EXPECT_EQ(events, Strings{"after the throw"});
    // The log names the owner's type, its path in the scene and the notice being sent, enough to
    // find the handler.
    EXPECT_TRUE(Log::contains("engine error in AdProbe on /Ads during OnAdLoaded: reference is not set"));
}

}  // namespace
}  // namespace kerb::test
