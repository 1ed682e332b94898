/*
 * Drives `hub.facebook()` banners and interstitials through a real engine and checks which notices
 * arrive, in what order, and what the overlay holds meanwhile. The fixture's helpers create an ad,
 * register it on the probe's object, connect handlers that write to `events`, and load it. The
 * tests then show, click or close the ad through the overlay and compare `events`. Notices caused
 * by an overlay action are compared only after another frame has run.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/ads/audience_ad_view.h"
#include "platform/ads/audience_interstitial_ad.h"

namespace kerb::test {
namespace {

using Strings = std::vector<std::string>;

// Both helpers hand back an ad whose load has finished, so "did load" is the first entry in
// `events` for a test that uses them.
class AudienceTest : public AdsTest {
protected:
    Handle<audience::AdView> loadedBanner(AdNetworkHub& hub) {
        auto view = hub.facebook().CreateAdView("fb-banner", audience::AdSize::BannerHeight50);
        // Notices travel through the registered object. Without this call the load would still
        // finish, but none of the handlers below would hear of it.
        view->Register(probe().gameObject());
        view->AdViewDidLoad.connect(probe(), heard("did load"));
        view->AdViewWillLogImpression.connect(probe(), heard("impression"));
        view->AdViewDidClick.connect(probe(), heard("did click"));
        view->LoadAd();
        // At the fixture's 0.25 s step this is 4 frames, exactly the 1 s latency set by
        // `defaults()`.
        run(1.0f);
        return view;
    }
    // "did close" and "activity destroyed" are recorded separately because the two ways an
    // interstitial can end differ only in the first.
    Handle<audience::InterstitialAd> loadedInterstitial(AdNetworkHub& hub) {
        auto ad = hub.facebook().CreateInterstitialAd("fb-interstitial");
        ad->Register(probe().gameObject());
        ad->InterstitialAdDidLoad.connect(probe(), heard("did load"));
        ad->InterstitialAdWillLogImpression.connect(probe(), heard("impression"));
        ad->InterstitialAdDidClick.connect(probe(), heard("did click"));
        ad->InterstitialAdDidClose.connect(probe(), heard("did close"));
        ad->InterstitialAdActivityDestroyed.connect(probe(), heard("activity destroyed"));
        ad->LoadAd();
        run(1.0f);
        return ad;
    }
};

TEST_F(AudienceTest, TheInitialisationIsReported) {
    AdNetworkHub& hub = makeHub();
    EXPECT_FALSE(hub.facebook().IsInitialized());
    hub.facebook().Initialize();
    EXPECT_TRUE(hub.facebook().IsInitialized());
}

TEST_F(AudienceTest, ALoadedBannerWaitsForShowAndMovesWhenShownAgain) {
    AdNetworkHub& hub = makeHub();
    auto view = loadedBanner(hub);
    EXPECT_EQ(events, Strings{"did load"});
    EXPECT_TRUE(hub.overlay().banners().empty());

    ASSERT_TRUE(view->Show(audience::AdPosition::Top));
    ASSERT_EQ(hub.overlay().banners().size(), 1u);
    EXPECT_EQ(hub.overlay().banners()[0].network, AdNetwork::Facebook);
    EXPECT_EQ(hub.overlay().banners()[0].anchor, BannerAnchor::Top);
    EXPECT_EQ(hub.overlay().banners()[0].height, 50);
    // A second Show with an offset moves the banner already on the overlay: the list keeps its
    // single entry, and only the anchor and offset change.
    ASSERT_TRUE(view->Show(100.0));
    ASSERT_EQ(hub.overlay().banners().size(), 1u);
    EXPECT_EQ(hub.overlay().banners()[0].anchor, BannerAnchor::Custom);
    EXPECT_DOUBLE_EQ(hub.overlay().banners()[0].offsetY, 100.0);
    // The named position Custom carries no offset, so it is refused. A custom place goes through
    // the numeric overload used above.
    EXPECT_FALSE(view->Show(audience::AdPosition::Custom));
    EXPECT_TRUE(hub.overlay().clickBanner(0));
    frames(1);
    EXPECT_EQ(events, (Strings{"did load", "impression", "did click"}));  // one impression per load
}

TEST_F(AudienceTest, NoticesComeOnlyThroughALiveRegisteredObject) {
    AdNetworkHub& hub = makeHub();
    auto unregistered = hub.facebook().CreateAdView("fb-banner", audience::AdSize::BannerHeight50);
    unregistered->AdViewDidLoad.connect(probe(), heard("unregistered"));
    unregistered->LoadAd();
    GameObject& carrier = engine.createObject("Carrier");
    auto registered = hub.facebook().CreateAdView("fb-banner", audience::AdSize::BannerHeight50);
    registered->Register(carrier);
    registered->AdViewDidLoad.connect(probe(), heard("registered"));
    registered->LoadAd();
    // The carrier goes after LoadAd but before the 1 s latency is over, so its ad finishes loading
    // with nothing to deliver through. The probe that owns the handler is still alive, which shows
    // that the registered object decides, not the owner.
    engine.destroy(carrier);
    run(1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(unregistered->loaded());  // the load happened; only its notice was not delivered
}

TEST_F(AudienceTest, AClosedInterstitialReportsDidCloseThenActivityDestroyed) {
    AdNetworkHub& hub = makeHub();
    auto ad = loadedInterstitial(hub);
    ASSERT_TRUE(ad->Show());
    EXPECT_FALSE(ad->Show());  // shown once
    EXPECT_TRUE(hub.blocksInput());
    EXPECT_TRUE(hub.overlay().clickFullScreen());
    // Waits out the 2 s `closeDelay` from `defaults()` before close is pressed.
    run(2.0f);
    ASSERT_TRUE(hub.overlay().pressClose());
    frames(1);
    EXPECT_EQ(events, (Strings{"did load", "impression", "did click", "did close", "activity destroyed"}));
}

TEST_F(AudienceTest, AnInterstitialTakenAwayBySystemReportsOnlyActivityDestroyed) {
    AdNetworkHub& hub = makeHub();
    auto ad = loadedInterstitial(hub);
    ASSERT_TRUE(ad->Show());
    // Ending the activity skips the close step, so "did close" never comes. Input is released at
    // once, before the next frame delivers the remaining notice.
    EXPECT_TRUE(hub.overlay().endActivity());
    EXPECT_FALSE(hub.blocksInput());
    frames(1);
    EXPECT_EQ(events, (Strings{"did load", "impression", "activity destroyed"}));
}

}  // namespace
}  // namespace kerb::test
