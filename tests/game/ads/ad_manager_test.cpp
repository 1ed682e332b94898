/*
 * Runs the ad orchestrator with the game's real adapters against simulated networks. A typical
 * test sets up the networks with makeHub, puts the orchestrator and its adapters on one object
 * with addAds, and runs frames until the loads have settled. It then makes one request and reads
 * the result from the overlay, the adapters' handles and flags, and the log. The hub comes first
 * and the frames before the request, because a load needs one latency of engine time to finish or
 * fail. The full-screen requests are driven by a table of cases; banners, scene loads, missing
 * adapters and the contract have tests of their own.
 */
#include <gtest/gtest.h>

#include "game/ads/ad_components.h"
#include "game/ads/ads_game_fixture.h"
#include "platform/ads/admob_interstitial_ad.h"
#include "platform/ads/audience_interstitial_ad.h"
#include "platform/core/type_registry.h"

namespace kerb::test {
namespace {

using game::AdManager;

// ---------------------------------------------------------------- the orders of networks

// One request of the orchestrator with the networks that have an advertisement ready: "g" Google
// (interstitial and rewarded video), "f" Facebook (interstitial), "t" Tavro (video and rewarded video).
struct OrderCase {
    // Looked up by name through the component's description, so the text must match a registered
    // operation exactly; call() reports an unknown name as a failure.
    const char* operation;
    // The order of the letters does not matter, since the test only searches for each one. An
    // empty text makes all three networks fail their loads.
    const char* ready;
    const char* shown;     // what is on screen afterwards
    const char* reloaded;  // the network asked to start a new full-screen load: "google", "facebook" or ""
};

// GoogleTest prints a failing parameter with this operator. Without it the report would show the
// raw bytes of three or four pointers instead of the request and the ready networks.
std::ostream& operator<<(std::ostream& out, const OrderCase& c) {
    return out << c.operation << " with [" << c.ready << "] ready";
}

// These texts must equal what onScreen() builds: network name, format and unit id, joined by
// spaces. The unit ids are the ones the fixture's constructor puts in the settings, so a change
// there has to be repeated here.
constexpr const char* kGoogle = "Google Interstitial google-interstitial";
constexpr const char* kGoogleRewarded = "Google RewardedVideo google-rewarded";
constexpr const char* kFacebook = "Facebook Interstitial fb-interstitial";
constexpr const char* kTavro = "Tavro Video video";
constexpr const char* kTavroRewarded = "Tavro RewardedVideo rewardedVideo";
constexpr const char* kNothing = "nothing";

// Joins the ad fixture with a test parameter, so that every row of the table runs in an engine and
// a hub of its own and no shown or reloaded advertisement carries over.
class NetworkOrder : public AdGameTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(NetworkOrder, ShowsTheFirstReadyNetworkOrFallsBackAsItsOrderSays) {
    const OrderCase& c = GetParam();
    auto has = [&](char n) { return std::string_view(c.ready).find(n) != std::string_view::npos; };
    // The order follows the fields of Fill: Google, Facebook, Tavro. With "gt" ready this is
    // Fill{true, false, true}, and Facebook fails its loads.
    makeHub(Fill{has('g'), has('f'), has('t')});
    Ads ads = addAds();
    // Two seconds are eight frames of 0.25 s. The loads begin in the first frames and take one
    // second, so each has either filled or failed before the request is made.
    run(2 * kLatency);
    // Loading alone must put nothing full-screen on screen; otherwise the check after the request
    // could pass because of an earlier advertisement.
    ASSERT_EQ(onScreen(), kNothing);

    // A new load replaces the advertisement object, so a changed id reveals a reload. The ids are
    // copied as plain values and can still be compared once the old object is gone.
    const ObjectId googleInterstitial = ads.google.interstitial.id;
    const ObjectId googleRewarded = ads.google.rewardedAd.id;
    const ObjectId facebookInterstitial = ads.facebook.interstitialAd.id;
    // The loads may already have written lines, failures among them. Only what the request itself
    // adds is compared below.
    const size_t mark = Log::lines().size();
    call(ads.manager, c.operation);

    EXPECT_EQ(onScreen(), c.shown);
    const std::string reloaded = c.reloaded;
    // The reloaded column says just "google", but Google has two full-screen units. The operation
    // decides which one is meant: RewardedVideo with only "f" ready must renew the rewarded video
    // and leave the interstitial alone.
    const bool rewarded =
        std::string_view(c.operation) == "RewardedVideo" || std::string_view(c.operation) == "Google_Show_RewardedAd";
    const bool googleReload = reloaded == "google";
    // Each comparison works both ways: the expected unit must have a new id, and the others must
    // keep theirs. A row that shows an advertisement therefore also proves that showing it does
    // not start the next load at once.
    EXPECT_EQ(ads.google.interstitial.id != googleInterstitial, googleReload && !rewarded);
    EXPECT_EQ(ads.google.rewardedAd.id != googleRewarded, googleReload && rewarded);
    EXPECT_EQ(ads.facebook.interstitialAd.id != facebookInterstitial, reloaded == "facebook");
    std::vector<std::string> logged = linesSince(mark);
    if (googleReload) {
        EXPECT_EQ(logged, std::vector<std::string>{rewarded ? "Rewarded ad is not ready yet"
                                                            : "Interstitial is not ready yet"});
    } else if (std::string_view(c.shown) == kNothing) {
        // Rows that reload Facebook come here too, such as Tavro_FB with "g" ready, so asking
        // Facebook for a new interstitial must not log at the moment of the request either.
        EXPECT_EQ(logged, std::vector<std::string>{}) << "a request that shows and loads nothing logs nothing";
    }
}

// For each order the rows take away the preferred network step by step. Intrestitial_Tavro_First
// goes from Tavro ("gft") to Facebook ("gf") to Google ("g"), and with nothing ready it makes
// Google load again. Running out does not always start a load: Admob_FB with only Tavro ready
// reloads Facebook, while FB_admob in the same situation reloads nothing.
INSTANTIATE_TEST_SUITE_P(
    AdManager, NetworkOrder,
    ::testing::Values(OrderCase{"Intrestitial_Facebook_First", "gft", kFacebook, ""},
                      OrderCase{"Intrestitial_Facebook_First", "gt", kGoogle, ""},
                      OrderCase{"Intrestitial_Facebook_First", "t", kTavro, ""},
                      OrderCase{"Intrestitial_Facebook_First", "", kNothing, ""},
                      OrderCase{"Intrestitial_Google_First", "gft", kGoogle, ""},
                      OrderCase{"Intrestitial_Google_First", "ft", kFacebook, ""},
                      OrderCase{"Intrestitial_Google_First", "t", kTavro, ""},
                      OrderCase{"Intrestitial_Google_First", "", kNothing, ""},
                      OrderCase{"Intrestitial_Tavro_First", "gft", kTavro, ""},
                      OrderCase{"Intrestitial_Tavro_First", "gf", kFacebook, ""},
                      OrderCase{"Intrestitial_Tavro_First", "g", kGoogle, ""},
                      OrderCase{"Intrestitial_Tavro_First", "", kNothing, "google"},
                      OrderCase{"FB_Tavro", "gft", kFacebook, ""}, OrderCase{"FB_Tavro", "gt", kTavro, ""},
                      OrderCase{"FB_Tavro", "g", kNothing, ""}, OrderCase{"Tavro_FB", "gft", kTavro, ""},
                      OrderCase{"Tavro_FB", "gf", kFacebook, ""}, OrderCase{"Tavro_FB", "g", kNothing, "facebook"},
                      OrderCase{"Admob_Tavro_FB", "gft", kGoogle, ""}, OrderCase{"Admob_Tavro_FB", "ft", kTavro, ""},
                      OrderCase{"Admob_Tavro_FB", "f", kFacebook, ""},
                      OrderCase{"Admob_Tavro_FB", "", kNothing, "facebook"}, OrderCase{"Admob_FB", "gft", kGoogle, ""},
                      OrderCase{"Admob_FB", "ft", kFacebook, ""}, OrderCase{"Admob_FB", "t", kNothing, "facebook"},
                      OrderCase{"FB_admob", "gft", kFacebook, ""}, OrderCase{"FB_admob", "gt", kGoogle, ""},
                      OrderCase{"FB_admob", "t", kNothing, ""}, OrderCase{"RewardedVideo", "gft", kTavroRewarded, ""},
                      OrderCase{"RewardedVideo", "gf", kGoogleRewarded, ""},
                      OrderCase{"RewardedVideo", "f", kNothing, "google"},
                      // The single-network requests: the adapter decides.
                      OrderCase{"Google_Show_Intrestitial", "gft", kGoogle, ""},
                      OrderCase{"Google_Show_Intrestitial", "ft", kNothing, "google"},
                      OrderCase{"Google_Show_RewardedAd", "gft", kGoogleRewarded, ""},
                      OrderCase{"Google_Show_RewardedAd", "ft", kNothing, "google"},
                      OrderCase{"FB_Show_Intrestitial", "gft", kFacebook, ""},
                      OrderCase{"FB_Show_Intrestitial", "gt", kNothing, "facebook"},
                      OrderCase{"Tavro_VideoAd", "gft", kTavro, ""}, OrderCase{"Tavro_VideoAd", "gf", kNothing, ""}));

// ---------------------------------------------------------------- latched Tavro readiness

// After one Tavro video has been shown, the placement is loading again: not ready now, but the adapter's
// flag stays raised.
class LatchedTavro : public AdGameTest, public ::testing::WithParamInterface<const char*> {};

// The orchestrator goes by the adapter's flag, not by the network's present readiness. With the
// flag raised it stops at Tavro, so nothing is shown although Google and Facebook are both ready.
TEST_P(LatchedTavro, HandsTheRequestToTavroEvenWhenItHasNothingReadyNow) {
    makeHub();
    Ads ads = addAds();
    run(2 * kLatency);
    // Shown through the adapter directly, to use up the placement before the orchestrator is
    // asked.
    ads.tavro.ShowVideoAd();
    // Two seconds into a four-second video: it has not finished, so it is ended with skip.
    run(kCloseDelay);
    ASSERT_TRUE(hub->overlay().pressSkip());
    // The starting position the test depends on. Tavro has nothing but its flag says otherwise,
    // and the two other networks could serve the request, so an empty screen can only mean that
    // the orchestrator did not move on.
    ASSERT_FALSE(hub->tavro().IsReady("video"));
    ASSERT_TRUE(ads.tavro.isloadedVideoAd);
    ASSERT_TRUE(ads.google.interstitial->IsLoaded());
    ASSERT_TRUE(ads.facebook.isLoadedIntrestitial);

    // Showing a Facebook interstitial clears its loaded flag and requesting one changes the id.
    // Both staying the same proves that neither happened.
    const ObjectId facebookInterstitial = ads.facebook.interstitialAd.id;
    call(ads.manager, GetParam());

    EXPECT_EQ(onScreen(), kNothing);
    EXPECT_TRUE(ads.facebook.isLoadedIntrestitial) << "Facebook was not tried";
    EXPECT_EQ(ads.facebook.interstitialAd.id, facebookInterstitial);
}

// Both operations ask Tavro before any other network, which is what brings them to the raised
// flag.
INSTANTIATE_TEST_SUITE_P(AdManager, LatchedTavro, ::testing::Values("Intrestitial_Tavro_First", "Tavro_FB"));

TEST_F(AdGameTest, AdmobTavroFbStopsAtTheLatchedTavroFlagOnceGoogleHasNothing) {
    // Google gets no fill, so this order passes its first network and reaches Tavro. Facebook is
    // ready behind it and would be seen if the request went further.
    makeHub(Fill{false, true, true});
    Ads ads = addAds();
    run(2 * kLatency);
    ads.tavro.ShowVideoAd();
    run(kCloseDelay);
    ASSERT_TRUE(hub->overlay().pressSkip());

    // No frame runs between the skip and this request, so the Tavro placement has had no time to
    // load again.
    ads.manager.Admob_Tavro_FB();

    EXPECT_EQ(onScreen(), kNothing);
    EXPECT_TRUE(ads.facebook.isLoadedIntrestitial);
}

// ---------------------------------------------------------------- rewards

TEST_F(AdGameTest, ACompletedTavroRewardedVideoOnlyLogsThatThePlayerIsRewarded) {
    makeHub();
    Ads ads = addAds();
    run(2 * kLatency);
    ads.manager.RewardedVideo();
    ASSERT_EQ(onScreen(), kTavroRewarded);
    // The full four seconds, so the video counts as completed and is ended with close rather than
    // skip.
    run(kVideoLength);
    const ObjectId googleRewarded = ads.google.rewardedAd.id;
    ASSERT_TRUE(hub->overlay().pressClose());
    // One more frame before counting, so that results delivered through the frame loop have
    // reached the log.
    run(kStep);

    EXPECT_EQ(count("player is rewarded"), 1u);
    EXPECT_EQ(ads.google.rewardedAd.id, googleRewarded) << "a Tavro reward does not touch the Google video";
}

// ---------------------------------------------------------------- banners

TEST_F(AdGameTest, GoogleShowBannerTwiceKeepsOneBannerAtTheTop) {
    makeHub();
    Ads ads = addAds();
    // One frame lets the adapters start before the first banner is asked for.
    run(kStep);
    ads.manager.Google_Show_Banner();
    // A handle tests false once its object is destroyed, so this copy shows whether the second
    // request removed the first banner.
    Handle<admob::BannerView> first = ads.google.bannerView;
    run(2 * kLatency);
    ASSERT_EQ(hub->overlay().banners().size(), 1u);
    // The old banner goes at once and the new one needs its latency, so the overlay is empty in
    // between and then holds one banner, not two.
    ads.manager.Google_Show_Banner();

    EXPECT_FALSE(first) << "the first banner is destroyed";
    EXPECT_TRUE(hub->overlay().banners().empty());
    run(2 * kLatency);
    ASSERT_EQ(hub->overlay().banners().size(), 1u);
    EXPECT_EQ(hub->overlay().banners()[0].network, AdNetwork::Google);
    EXPECT_EQ(hub->overlay().banners()[0].anchor, BannerAnchor::Top);

    ads.manager.Google_Hide_Banner();
    EXPECT_TRUE(hub->overlay().banners().empty());
    ads.manager.Google_Hide_Banner();  // the same, already destroyed banner: nothing happens
}

// Unlike the Google banner, which appears as soon as it has loaded, a Facebook banner stays hidden
// until it is asked for. Hiding it destroys it and loads the next in the background, so a later
// request can show one without waiting.
TEST_F(AdGameTest, FacebookBannerShowsOnceLoadedAndHidingLoadsAFreshHiddenOne) {
    makeHub();
    Ads ads = addAds();
    run(2 * kLatency);
    EXPECT_TRUE(hub->overlay().banners().empty()) << "a loaded Facebook banner waits for FB_Show_Banner";

    ads.manager.FB_Show_Banner();
    ASSERT_EQ(hub->overlay().banners().size(), 1u);
    EXPECT_EQ(hub->overlay().banners()[0].network, AdNetwork::Facebook);
    EXPECT_EQ(hub->overlay().banners()[0].anchor, BannerAnchor::Top);

    Handle<audience::AdView> shown = ads.facebook.adView;
    ads.manager.FB_Hide_Banner();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(hub->overlay().banners().empty());
    EXPECT_TRUE(ads.facebook.adView) << "a new banner is loading";
    // Long enough for the replacement to load. The flag is raised while the overlay stays empty:
    // loaded, but not shown.
    run(2 * kLatency);
    EXPECT_TRUE(ads.facebook.isBannerloaded);
    EXPECT_TRUE(hub->overlay().banners().empty());
}

// ---------------------------------------------------------------- lifecycle

TEST_F(AdGameTest, TheOrchestratorSurvivesSceneLoadsAndASecondCopyRemovesItself) {
    makeHub();
    // Scene 0 builds a complete set of ads each time it loads, so loading it a second time creates
    // the rival copy this test needs.
    engine.registerScene(0, [this](Engine&) { addAds(); });
    engine.registerScene(1, [](Engine& e) { e.createObject("Level"); });
    engine.loadScene(0);
    run(kStep);
    Handle<AdManager> first = AdManager::Instance();
    Handle<game::GoogleAds> google = game::GoogleAds::Instance();
    ASSERT_TRUE(first);

    // Scene 1 has no ads of its own, so an "Ads" object found after this load can only be the one
    // carried over from scene 0.
    engine.loadScene(1);
    run(kStep);
    EXPECT_EQ(AdManager::Instance(), first);
    EXPECT_TRUE(engine.find("Ads"));

    engine.loadScene(0);
    run(kStep);  // the load happens at the end of this frame, and the copy asks for its removal
    EXPECT_EQ(AdManager::Instance(), first);
    EXPECT_EQ(game::GoogleAds::Instance(), google) << "the adapters stay with the first orchestrator";
    run(kStep);  // the removal takes effect at the end of the next frame
    // Counted over the root objects, because Instance() gives the first orchestrator whether or
    // not a copy is still there.
    size_t orchestrators = 0;
    for (const auto& root : engine.roots()) orchestrators += root->getComponent<AdManager>() != nullptr;
    EXPECT_EQ(orchestrators, 1u) << "the copy's object is gone";

    // The orchestrator still works for the scene that was loaded last.
    run(2 * kLatency);
    first->Intrestitial_Google_First();
    EXPECT_EQ(onScreen(), kGoogle);
}

TEST_F(AdGameTest, AMissingAdapterCountsAsANetworkWithNothingReady) {
    makeHub();
    GameObject& o = engine.createObject("Ads");
    AdManager& manager = o.addComponent<AdManager>();
    game::FacebookAds& facebook = o.addComponent<game::FacebookAds>();
    run(2 * kLatency);

    // Runs every registered operation one after the other with no frame in between, including
    // those for the absent Google and Tavro adapters. Each has to cope with a missing adapter, and
    // none may replace the Facebook interstitial once it is on screen.
    for (const OperationInfo& op : AdManager::staticType().operations) op.call(manager, 0);

    EXPECT_EQ(onScreen(), kFacebook) << "Facebook, the only adapter, shows; the others are skipped";
    EXPECT_FALSE(facebook.isLoadedIntrestitial);
}

// Applies the rules of the type's contract directly to one component, without loading a scene.
// Violations are collected in the order of the rules, so the tests compare whole lists.
std::vector<std::string> contractViolations(const AdManager& m) {
    ContractReport report;
    for (const ContractCheck& rule : AdManager::staticType().contract) rule(m, report);
    return report.violations();
}

TEST_F(AdGameTest, TheOrchestratorsObjectIsARootThatCarriesTheThreeAdapters) {
    makeHub();
    Ads ads = addAds();
    EXPECT_EQ(contractViolations(ads.manager), std::vector<std::string>{});

    // A child of "Menu" breaks the root rule, and an object without adapters breaks the other
    // three. All four must be reported together, so a broken rule does not stop the ones after it.
    GameObject& bare = engine.createObject("Bare", &engine.createObject("Menu"));
    bare.setActive(false);  // keeps the copy from removing itself
    EXPECT_EQ(
        contractViolations(bare.addComponent<AdManager>()),
        (std::vector<std::string>{"AdManager must sit on a root object, which it keeps across loads",
                                  "the AdManager object has no GoogleAds", "the AdManager object has no FacebookAds",
                                  "the AdManager object has no TavroAds"}));
}

TEST(AdComponents, EveryAdComponentIsRegisteredByName) {
    TypeRegistry& registry = TypeRegistry::global();
    game::registerAdComponents(registry);
    // Scene files refer to components by these exact names, odd capitals and underscores included,
    // so a renamed type would no longer be found by existing scenes.
    for (const char* name : {"AdManager", "GoogleAds", "FacebookAds", "TavroAds", "NativeAdLoader", "NativeAdShow",
                             "hideShowNative", "NativeAdsMethod", "Ad_Manager"})
        EXPECT_NE(registry.find(name), nullptr) << name;
    // Adding or removing an operation changes this count. The order table above names 13 of the
    // 17, so a new full-screen request needs its rows there as well.
    EXPECT_EQ(AdManager::staticType().operations.size(), 17u);
}

}  // namespace
}  // namespace kerb::test
