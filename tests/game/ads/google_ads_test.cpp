/*
 * Drives the game's Google adapter against a simulated ad network and checks what it loads, shows,
 * replaces and logs. A test makes the hub first, adds the adapter, then runs one step in which the
 * interstitial and rewarded video start loading; kLatency later the load notices have arrived.
 * Banners differ, as they start only on RequestBanner. Results are read from the adapter's
 * handles, from the overlay that plays the screen, and from counted log lines, so the log texts
 * are part of what is tested.
 */
#include <gtest/gtest.h>

#include "game/ads/ads_game_fixture.h"
#include "platform/ads/admob_mobile_ads.h"

namespace kerb::test {
namespace {

using game::GoogleAds;

class GoogleAdsTest : public AdGameTest {
protected:
    // The Google adapter alone, its identifiers from the settings unless `setUp` changes them.
    GoogleAds& addGoogle(const std::function<void(GoogleAds&)>& setUp = {}) {
        // The component exists before setUp runs, yet changes made there still count, because
        // loading starts only at the next step. Call run(kStep) after this and not before.
        GoogleAds& g = engine.createObject("Google").addComponent<GoogleAds>();
        if (setUp) setUp(g);
        return g;
    }
};

TEST_F(GoogleAdsTest, InitialisesTheNetworkAndLoadsInterstitialAndRewardedVideoWithTheSettingsIds) {
    makeHub();
    GoogleAds& g = addGoogle();
    run(kStep);

    // The adapter itself passes the app id to the network during its first step; the test never
    // initialises it.
    EXPECT_EQ(hub->google().appId(), "google-app");
    ASSERT_TRUE(g.interstitial);
    EXPECT_EQ(g.interstitial->adUnitId(), "google-interstitial");
    ASSERT_TRUE(g.rewardedAd);
    EXPECT_EQ(g.rewardedAd->adUnitId(), "google-rewarded");
    EXPECT_FALSE(g.bannerView) << "no banner before the first request";
    run(kLatency);
    EXPECT_TRUE(g.interstitial->IsLoaded());
    EXPECT_TRUE(g.rewardedAd->IsLoaded());
    EXPECT_EQ(count("HandleInterstitialLoaded event received"), 1u);
    EXPECT_EQ(count("HandleRewardedAdLoaded event received"), 1u);
}

TEST_F(GoogleAdsTest, AnEmptyIdLoadsNothingOfThatKindAtStart) {
    makeHub();
    // Both adapters share one hub. The second one is not the instance, but it loads its own ads
    // all the same, so each can leave out a different kind.
    GoogleAds& noInterstitial = addGoogle([](GoogleAds& g) { g.intrestitialId = ""; });
    GoogleAds& noRewarded = addGoogle([](GoogleAds& g) { g.rewardedId = ""; });
    run(kStep);

    EXPECT_FALSE(noInterstitial.interstitial);
    EXPECT_TRUE(noInterstitial.rewardedAd);
    EXPECT_TRUE(noRewarded.interstitial);
    EXPECT_FALSE(noRewarded.rewardedAd);
}

TEST_F(GoogleAdsTest, EveryRequestCarriesTheGamesTargeting) {
    makeHub();
    GoogleAds& g = addGoogle();
    run(kStep);
    // The banner has to be requested here, since the loop below reads bannerView and there is none
    // after the start.
    g.RequestBanner(admob::AdPosition::Top);

    for (const admob::AdRequest* r : {&g.interstitial->lastRequest(), &g.rewardedAd->lastRequest(),
                                      &g.bannerView->lastRequest()}) {
        EXPECT_EQ(r->testDevices, std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
        EXPECT_EQ(r->keywords, std::vector<std::string>{"game"});
        EXPECT_EQ(r->gender, admob::Gender::Male);
        EXPECT_EQ(r->birthday, (admob::BirthDate{1985, 1, 1}));
        EXPECT_EQ(r->childDirected, false);
        EXPECT_EQ(r->extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    }
    EXPECT_EQ(g.bannerView->size().height, admob::AdSize::SmartBanner.height);
    EXPECT_EQ(g.bannerView->size().width, admob::AdSize::SmartBanner.width);
}

TEST_F(GoogleAdsTest, ShowingBeforeAnythingLoadedLogsAndReplacesTheLoadInProgress) {
    makeHub();
    GoogleAds& g = addGoogle();
    run(kStep);
    // A handle tests false once its object is destroyed, so this copy shows what became of the old
    // ad after the adapter has moved on to a new one.
    Handle<admob::InterstitialAd> first = g.interstitial;

    g.ShowInterstitial();
    EXPECT_EQ(count("Interstitial is not ready yet"), 1u);
    EXPECT_FALSE(first) << "the load in progress is destroyed";
    Handle<admob::InterstitialAd> second = g.interstitial;
    ASSERT_TRUE(second);

    // Asking again replaces the second load too. Three loads have been started by now, but two
    // were destroyed before kLatency passed, which is why just one loaded notice is counted below.
    g.ShowInterstitial();
    EXPECT_EQ(count("Interstitial is not ready yet"), 2u);
    EXPECT_FALSE(second);
    run(kLatency);
    EXPECT_TRUE(g.interstitial->IsLoaded());
    EXPECT_EQ(count("HandleInterstitialLoaded event received"), 1u);
}

TEST_F(GoogleAdsTest, AnInterstitialIsLoggedThroughItsShowAndReplacedWhenClosed) {
    makeHub();
    GoogleAds& g = addGoogle();
    // One step starts the load and kLatency completes it, so the interstitial is ready when it is
    // shown.
    run(kStep + kLatency);
    Handle<admob::InterstitialAd> shown = g.interstitial;

    g.ShowInterstitial();
    ASSERT_EQ(onScreen(), "Google Interstitial google-interstitial");
    run(kStep);
    EXPECT_EQ(count("HandleInterstitialOpened event received"), 1u);
    ASSERT_TRUE(hub->overlay().clickFullScreen());
    run(kStep);
    EXPECT_EQ(count("HandleInterstitialLeftApplication event received"), 1u);
    // The close button is pressed only after kCloseDelay; the assertion on pressClose stops the
    // test if the overlay did not take the press.
    run(kCloseDelay);
    ASSERT_TRUE(hub->overlay().pressClose());
    run(kStep);

    EXPECT_EQ(count("HandleInterstitialClosed event received"), 1u);
    EXPECT_FALSE(shown) << "the closed interstitial is destroyed";
    // The replacement is created while the closing is handled, but it still needs its own kLatency
    // before it is loaded.
    ASSERT_TRUE(g.interstitial);
    run(kLatency);
    EXPECT_TRUE(g.interstitial->IsLoaded());
}

TEST_F(GoogleAdsTest, FailedLoadsAreLoggedAndNotRetried) {
    // The first flag decides whether the Google network fills its requests; the other two networks
    // stay filled.
    makeHub(Fill{false, true, true});
    GoogleAds& g = addGoogle();
    run(kStep);
    g.RequestBanner(admob::AdPosition::Top);
    // Four times the latency leaves room for a retry to fail as well, so a count of one for each
    // kind proves that none was made.
    run(4 * kLatency);

    EXPECT_EQ(count("HandleInterstitialFailedToLoad event received with message: No fill"), 1u);
    EXPECT_EQ(count("HandleRewardedAdFailedToLoad event received with message: No fill"), 1u);
    EXPECT_EQ(count("HandleFailedToReceiveAd event received with message: No fill"), 1u);
    EXPECT_EQ(hub->pendingNotices(), 0u) << "nothing is loading";
}

TEST_F(GoogleAdsTest, TheBannerAppearsByItselfAtItsPositionAndReportsClicks) {
    makeHub();
    GoogleAds& g = addGoogle();
    run(kStep);
    g.RequestBanner(admob::AdPosition::Bottom);
    // The request alone puts nothing on screen. The banner appears when its load completes,
    // without a call to show it.
    EXPECT_TRUE(hub->overlay().banners().empty());
    run(kLatency);

    ASSERT_EQ(hub->overlay().banners().size(), 1u);
    EXPECT_EQ(hub->overlay().banners()[0].anchor, BannerAnchor::Bottom);
    EXPECT_EQ(count("HandleAdLoaded event received"), 1u);
    // Only lines written after this mark are compared, in full and in order. The earlier loaded
    // line would otherwise be in the list.
    const size_t mark = Log::lines().size();
    ASSERT_TRUE(hub->overlay().clickBanner(0));
    run(kStep);
    EXPECT_EQ(linesSince(mark), (std::vector<std::string>{"HandleAdOpened event received",
                                                          "HandleAdLeftApplication event received",
                                                          "HandleAdClosed event received"}));

    Handle<admob::BannerView> banner = g.bannerView;
    g.HideBanner();
    EXPECT_FALSE(banner);
    EXPECT_TRUE(hub->overlay().banners().empty());
    // Hiding with no banner left must do nothing, so callers need not check first.
    g.HideBanner();
}

TEST_F(GoogleAdsTest, AnEarnedRewardLoadsTheNextRewardedVideoAndASkippedOneDoesNot) {
    makeHub();
    GoogleAds& g = addGoogle();
    run(kStep + kLatency);

    Handle<admob::RewardedAd> watched = g.rewardedAd;
    g.ShowRewardedAd();
    ASSERT_EQ(onScreen(), "Google RewardedVideo google-rewarded");
    // The reward comes when the video has played through, before the player closes it. The next
    // load has therefore already replaced rewardedAd while the watched video is still on screen.
    run(kVideoLength);
    EXPECT_EQ(count("HandleRewardedAdOpening event received"), 1u);
    EXPECT_NE(g.rewardedAd.id, watched.id) << "the reward started the next load";
    ASSERT_TRUE(hub->overlay().pressClose());
    run(kStep);
    EXPECT_EQ(count("HandleRewardedAdClosed event received"), 1u);
    run(kLatency);
    EXPECT_TRUE(g.rewardedAd->IsLoaded());

    // This is the ad loaded after the first reward. Skipped at kCloseDelay it earns nothing, so
    // the handle must still be the same one even after a full video length.
    Handle<admob::RewardedAd> skipped = g.rewardedAd;
    g.ShowRewardedAd();
    run(kCloseDelay);
    ASSERT_TRUE(hub->overlay().pressSkip());
    run(kVideoLength);
    EXPECT_EQ(g.rewardedAd, skipped) << "closing without the reward loads nothing";
    // Two in total: one closing from the watched video and one from the skipped one.
    EXPECT_EQ(count("HandleRewardedAdClosed event received"), 2u);
}

TEST_F(GoogleAdsTest, ARewardedVideoThatCannotBeShownIsLogged) {
    makeHub();
    GoogleAds& g = addGoogle();
    run(kStep + kLatency);
    // The interstitial takes up the screen first, which is what makes the rewarded video fail to
    // show.
    g.ShowInterstitial();

    g.ShowRewardedAd();
    run(kStep);

    EXPECT_EQ(count("HandleRewardedAdFailedToShow event received with message: Another ad is being shown"), 1u);
}

TEST_F(GoogleAdsTest, OnlyTheFirstLiveAdapterBecomesTheInstance) {
    makeHub();
    GoogleAds& first = addGoogle();
    GoogleAds& second = addGoogle();
    // No step has run yet, so the instance is already set when the component is added, not in its
    // first frame.
    EXPECT_EQ(GoogleAds::Instance().get(), &first);

    engine.destroy(first.gameObject());
    run(kStep);
    // The second adapter was alive all along but did not move up when the first went. The place
    // stays free until another adapter is added, and the third one takes it.
    GoogleAds& third = addGoogle();
    EXPECT_EQ(GoogleAds::Instance().get(), &third) << "a destroyed adapter counts as absent";
    EXPECT_TRUE(second.gameObject().activeSelf()) << "a later adapter is left alone";
}

}  // namespace
}  // namespace kerb::test
