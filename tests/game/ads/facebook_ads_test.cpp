/*
 * Tests the Facebook adapter on its own, without the orchestrator, against a simulated network.
 * The adapter starts loading its banner and interstitial in its first frame, and the network's
 * answers arrive as frames run, so each test steps time between an action and its check. Handles
 * kept from before an action show whether an advertisement was replaced, and the log shows which
 * callbacks ran. The last part adds a UI system, whose screen size decides the orientation the
 * adapter keeps for its banner.
 */
#include <gtest/gtest.h>

#include "game/ads/ads_game_fixture.h"
#include "platform/ads/audience_network_ads.h"
#include "platform/ui/ui_system.h"

namespace kerb::test {
namespace {

using audience::AdPosition;
using game::FacebookAds;
using game::ScreenOrientation;

class FacebookAdsTest : public AdGameTest {
protected:
    // Each call makes a new object, so a test can have two adapters by giving the second another
    // name.
    FacebookAds& addFacebook(const char* name = "Facebook") {
        return engine.createObject(name).addComponent<FacebookAds>();
    }
};

TEST_F(FacebookAdsTest, TheFirstAdapterInitialisesTheNetworkAndLoadsBannerAndInterstitial) {
    makeHub();
    FacebookAds& f = addFacebook();
    // Components start on their first frame; before it there is no banner or interstitial to look
    // at.
    run(kStep);

    EXPECT_TRUE(hub->facebook().IsInitialized());
    ASSERT_TRUE(f.adView);
    EXPECT_EQ(f.adView->placementId(), "fb-banner");
    EXPECT_EQ(f.adView->size(), audience::AdSize::BannerHeight50);
    EXPECT_EQ(f.adView->registeredObject(), Handle<GameObject>(f.gameObject()));
    ASSERT_TRUE(f.interstitialAd);
    EXPECT_EQ(f.interstitialAd->placementId(), "fb-interstitial");
    run(kLatency);
    EXPECT_TRUE(f.isBannerloaded);
    EXPECT_TRUE(f.isLoadedIntrestitial);
    EXPECT_EQ(count("Interstitial ad loaded."), 1u);
    EXPECT_TRUE(hub->overlay().banners().empty()) << "the banner waits for ShowBanner";

    // Only the adapter that initialises the network starts loads. A later one finds that done and
    // stays without advertisements of its own.
    FacebookAds& later = addFacebook("Later");
    run(kStep);
    EXPECT_FALSE(later.adView) << "the network was initialised already";
    EXPECT_FALSE(later.interstitialAd);
}

TEST_F(FacebookAdsTest, EmptyPlacementsLoadNothingAtStart) {
    makeHub();
    // Changed before the adapter is created, because it takes its ids from the settings. The
    // fixture's constructor fills the settings anew for every test, so this does not leak into the
    // next one.
    game::AdSettings::ads().facebook = {"", ""};
    FacebookAds& f = addFacebook();
    run(kStep);
    EXPECT_FALSE(f.adView);
    EXPECT_FALSE(f.interstitialAd);
}

TEST_F(FacebookAdsTest, ShowBannerBeforeItLoadedStartsALoadAndShowsNothing) {
    makeHub();
    FacebookAds& f = addFacebook();
    run(kStep);
    // Kept to see that the request below drops the banner still loading instead of waiting for it.
    Handle<audience::AdView> loading = f.adView;

    f.ShowBanner(AdPosition::Top);
    EXPECT_FALSE(loading) << "the banner in progress is replaced";
    EXPECT_TRUE(f.adView);
    EXPECT_TRUE(hub->overlay().banners().empty());

    // The replacement was requested just now, so it needs a full latency before it can be shown.
    run(kLatency);
    f.ShowBanner(AdPosition::Bottom);
    ASSERT_EQ(hub->overlay().banners().size(), 1u);
    EXPECT_EQ(hub->overlay().banners()[0].anchor, BannerAnchor::Bottom);
    // The anchor goes only to the overlay. The field that is used when the screen turns keeps its
    // starting value until SetAdViewPosition is called.
    EXPECT_EQ(f.currentAdViewPosition, AdPosition::Custom) << "ShowBanner does not change the position field";
}

TEST_F(FacebookAdsTest, AFailedBannerOnlyClearsItsFlag) {
    makeHub(Fill{true, false, true});
    FacebookAds& f = addFacebook();
    run(kStep);
    const size_t mark = Log::lines().size();
    // Raised by hand while the load is still running. It would be false anyway, and the failure's
    // effect on it could not be seen.
    f.isBannerloaded = true;
    run(kLatency);
    EXPECT_FALSE(f.isBannerloaded);
    // Both loads fail here, but only the interstitial reports it; a failed banner writes nothing.
    EXPECT_EQ(linesSince(mark), std::vector<std::string>{"Interstitial ad failed to load with error: No fill"});
}

TEST_F(FacebookAdsTest, HidingTheBannerDisposesItAndLoadsAFreshHiddenOne) {
    makeHub();
    FacebookAds& f = addFacebook();
    run(kStep + kLatency);
    f.ShowBanner(AdPosition::Top);
    Handle<audience::AdView> shown = f.adView;

    f.HideBanner();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(f.isBannerloaded);
    EXPECT_EQ(count("AdViewTest was destroyed!"), 1u);
    EXPECT_TRUE(hub->overlay().banners().empty());
    // The replacement raises the flag again but stays off the overlay until the next ShowBanner.
    run(kLatency);
    EXPECT_TRUE(f.isBannerloaded);
    EXPECT_TRUE(hub->overlay().banners().empty());
}

// Follows one interstitial through its whole life: shown, impression, click, close, disposal and
// the load of the next. A frame runs after each step so that its callback arrives before the log
// is read.
TEST_F(FacebookAdsTest, AnInterstitialClosedByThePlayerIsReplacedAtOnce) {
    makeHub();
    FacebookAds& f = addFacebook();
    run(kStep + kLatency);
    Handle<audience::InterstitialAd> shown = f.interstitialAd;

    f.ShowInterstitial();
    EXPECT_EQ(onScreen(), "Facebook Interstitial fb-interstitial");
    EXPECT_FALSE(f.isLoadedIntrestitial);
    run(kStep);
    EXPECT_EQ(count("Interstitial ad logged impression."), 1u);
    ASSERT_TRUE(hub->overlay().clickFullScreen());
    run(kStep);
    EXPECT_EQ(count("Interstitial ad clicked."), 1u);
    // The close button can be counted on only after the close delay, two seconds on this network.
    run(kCloseDelay);
    ASSERT_TRUE(hub->overlay().pressClose());
    run(kStep);

    // One frame after the close the old object is gone and its successor requested, but that one
    // still needs its second of latency, so the loaded flag is down.
    EXPECT_EQ(count("Interstitial ad did close."), 1u);
    EXPECT_TRUE(f.didClose);
    EXPECT_FALSE(shown) << "disposed";
    EXPECT_FALSE(f.isLoadedIntrestitial) << "until the next one has loaded";
    // An interstitial that was closed properly must not also be reported as destroyed without a
    // close when it is disposed.
    EXPECT_EQ(count("Interstitial activity destroyed without being closed first."), 0u);
    run(kLatency);
    EXPECT_TRUE(f.isLoadedIntrestitial);
    // By the time the next interstitial has loaded, didClose is down again, so it speaks only for
    // the current one.
    EXPECT_FALSE(f.didClose);
}

TEST_F(FacebookAdsTest, AnInterstitialTakenAwayWithoutACloseTellsTheGameToResume) {
    makeHub();
    FacebookAds& f = addFacebook();
    run(kStep + kLatency);
    f.ShowInterstitial();
    run(kStep);
    const size_t mark = Log::lines().size();

    // Ends the full-screen activity without a press on close, so the adapter hears of the end but
    // not of a close.
    ASSERT_TRUE(hub->overlay().endActivity());
    run(kStep);

    EXPECT_EQ(linesSince(mark), (std::vector<std::string>{"Interstitial activity destroyed without being closed first.",
                                                          "Game should resume."}));
    EXPECT_FALSE(f.didClose);
}

TEST_F(FacebookAdsTest, AFailedInterstitialIsLoggedAndLoadsAgainOnlyWhenNextAskedFor) {
    makeHub(Fill{true, false, true});
    FacebookAds& f = addFacebook();
    // Three latencies leave time for repeated attempts. A retry by itself would log the failure
    // again, so a count of one proves that none took place.
    run(kStep + 3 * kLatency);
    EXPECT_EQ(count("Interstitial ad failed to load with error: No fill"), 1u);

    Handle<audience::InterstitialAd> failed = f.interstitialAd;
    f.ShowInterstitial();
    EXPECT_EQ(onScreen(), "nothing");
    EXPECT_NE(f.interstitialAd.id, failed.id) << "a new interstitial is requested";
}

// An interstitial requested again before the first one loaded: the first one's load must not mark the
// new, still loading one as ready.
TEST_F(FacebookAdsTest, AReplacedInterstitialsLoadDoesNotPassForTheCurrentOne) {
    makeHub();
    FacebookAds& f = addFacebook();
    run(kStep);
    // With the first load begun at time 0, the replacement is requested at 0.5 s. The first load
    // ends at 1.0 s and is logged, but the flag stays down; the second ends at 1.5 s and raises
    // it.
    run(kLatency / 2);
    f.ShowInterstitial();
    run(kLatency / 2);
    EXPECT_EQ(count("Interstitial ad loaded."), 1u);
    EXPECT_FALSE(f.isLoadedIntrestitial);
    EXPECT_FALSE(f.interstitialAd->loaded());

    run(kLatency / 2);
    EXPECT_TRUE(f.isLoadedIntrestitial);
    f.ShowInterstitial();
    EXPECT_EQ(onScreen(), "Facebook Interstitial fb-interstitial");
}

// ---------------------------------------------------------------- orientation

struct TurnCase {
    AdPosition position;  // where SetAdViewPosition put the banner before the screen changed
    // Taller than wide means portrait, so 720 x 1280 is a turn from the starting 1280 x 720, while
    // 1920 x 1080 is only a larger landscape screen.
    glm::vec2 newSize;
    BannerAnchor anchor;  // where the banner stands afterwards
    // Only a custom position has an offset here; top and bottom banners stand at their edge with
    // 0.
    double offsetY;
    ScreenOrientation stored;
};

class FacebookBannerTurn : public FacebookAdsTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(FacebookBannerTurn, ABannerIsPutBackInItsPlaceWhenTheScreenTurns) {
    const TurnCase& c = GetParam();
    makeHub();
    // Supplies the screen size. It is in place before the adapter loads its banner, so the
    // orientation stored then is landscape.
    UiSystem& ui = engine.addSystem(std::make_unique<UiSystem>(engine, glm::vec2{1280.0f, 720.0f}));
    FacebookAds& f = addFacebook();
    run(kStep + kLatency);
    ASSERT_EQ(f.currentScreenOrientation, ScreenOrientation::Landscape);
    f.SetAdViewPosition(c.position);
    ASSERT_EQ(f.currentAdViewPosition, c.position);
    hub->overlay().removeBanner(f.adView->id());  // so that only a new placing shows it

    // The adapter notices the new size while frames run, so the checks wait for one.
    ui.setScreenSize(c.newSize);
    run(kStep);

    EXPECT_EQ(f.currentScreenOrientation, c.stored);
    // The banner was taken off the overlay above, so if it is still missing, the adapter did not
    // place it again.
    if (c.stored == ScreenOrientation::Landscape) {
        EXPECT_TRUE(hub->overlay().banners().empty()) << "the same orientation leaves the banner alone";
        return;
    }
    ASSERT_EQ(hub->overlay().banners().size(), 1u);
    EXPECT_EQ(hub->overlay().banners()[0].anchor, c.anchor);
    EXPECT_EQ(hub->overlay().banners()[0].offsetY, c.offsetY);
}

INSTANTIATE_TEST_SUITE_P(
    FacebookAds, FacebookBannerTurn,
    ::testing::Values(
        TurnCase{AdPosition::Custom, {720, 1280}, BannerAnchor::Custom, 100.0, ScreenOrientation::Portrait},
        TurnCase{AdPosition::Top, {720, 1280}, BannerAnchor::Top, 0.0, ScreenOrientation::Portrait},
        TurnCase{AdPosition::Bottom, {720, 1280}, BannerAnchor::Bottom, 0.0, ScreenOrientation::Portrait},
        TurnCase{AdPosition::Bottom, {1920, 1080}, BannerAnchor::Bottom, 0.0, ScreenOrientation::Landscape}));

// The screen is portrait from the start and never turns, so the stored value must come from
// loading the banner, not from a change of size.
TEST_F(FacebookAdsTest, ABannerLoadedInPortraitRemembersPortrait) {
    makeHub();
    engine.addSystem(std::make_unique<UiSystem>(engine, glm::vec2{720.0f, 1280.0f}));
    FacebookAds& f = addFacebook();
    run(kStep + kLatency);
    EXPECT_EQ(f.currentScreenOrientation, ScreenOrientation::Portrait);
}

TEST_F(FacebookAdsTest, OnlyTheFirstLiveAdapterBecomesTheInstance) {
    makeHub();
    FacebookAds& first = addFacebook();
    addFacebook("Second");
    // No frame has run yet, so the first adapter claims the instance when it is added, and adding
    // the second does not take it over.
    EXPECT_EQ(FacebookAds::Instance().get(), &first);
}

}  // namespace
}  // namespace kerb::test
