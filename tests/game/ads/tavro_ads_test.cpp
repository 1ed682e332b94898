/*
 * Checks the game's Tavro adapter from start-up to the end of a video. In its first step the
 * adapter listens to the network and initialises it; ready notices then raise one of two flags,
 * and a show call does something only when its ad is ready. What follows a show is visible only as
 * log lines, so the tests compare those. Two tables of cases cover which placement raises which
 * flag and how each ending is logged.
 */
#include <gtest/gtest.h>

#include "game/ads/ads_game_fixture.h"
#include "platform/ads/tavro_advertisement.h"

namespace kerb::test {
namespace {

using game::TavroAds;

class TavroAdsTest : public AdGameTest {
protected:
    TavroAds& addTavro() { return engine.createObject("Tavro").addComponent<TavroAds>(); }
};

TEST_F(TavroAdsTest, ListensToTheNetworkAndInitialisesItWithTheGameIdAndTestMode) {
    makeHub();
    TavroAds& t = addTavro();
    // Test mode must be set before the first step, because that is when the adapter passes it to
    // the network.
    t.testMode = true;
    run(kStep);
    EXPECT_TRUE(hub->tavro().initialized());
    EXPECT_EQ(hub->tavro().gameId(), "tavro-game");
    EXPECT_TRUE(hub->tavro().testMode());
    run(kLatency);
    EXPECT_TRUE(t.isloadedVideoAd);
    EXPECT_TRUE(t.isloadedRewardedVideoAd);
}

// Which flag a ready notice raises, by the placements the network reports.
struct ReadyCase {
    std::vector<tavro::Placement> placements;
    bool video;
    bool rewarded;
};

class TavroReady : public TavroAdsTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(TavroReady, ARewardedPlacementRaisesOnlyTheRewardedFlagAndAnyOtherOnlyTheVideoFlag) {
    // Only the placements are replaced; the rest of the shared test configuration stays as it is.
    AdNetworkHubConfig config = networks();
    config.tavro.placements = GetParam().placements;
    makeHub(config);
    TavroAds& t = addTavro();
    run(kStep + kLatency);
    EXPECT_EQ(t.isloadedVideoAd, GetParam().video);
    EXPECT_EQ(t.isloadedRewardedVideoAd, GetParam().rewarded);
}

// Just the exact text "rewardedVideo" counts as rewarded. "RewardedVideo" differs in one capital
// and raises the video flag instead, and with no placements neither flag is raised.
INSTANTIATE_TEST_SUITE_P(TavroAds, TavroReady,
                         ::testing::Values(ReadyCase{{{"rewardedVideo", false}}, false, true},
                                           ReadyCase{{{"video", true}}, true, false},
                                           ReadyCase{{{"interstitialVideo", true}}, true, false},
                                           ReadyCase{{{"RewardedVideo", false}}, true, false},  // exact text only
                                           ReadyCase{{}, false, false}));

TEST_F(TavroAdsTest, ShowingWhatIsNotReadyDoesNothing) {
    // The third flag leaves Tavro without ads, so both of its placements fail to load.
    makeHub(Fill{true, true, false});
    TavroAds& t = addTavro();
    run(kStep + kLatency);
    EXPECT_EQ(count("OnTavroDidError"), 2u) << "one per unfilled placement; the message is not logged";
    const size_t mark = Log::lines().size();

    t.ShowVideoAd();
    t.ShowRewardedAd();
    run(kStep);

    EXPECT_EQ(onScreen(), "nothing");
    EXPECT_EQ(linesSince(mark), std::vector<std::string>{});
}

// How a shown video ends, and the one line each end writes.
struct FinishCase {
    const char* name;
    bool rewarded;
    float watch;  // seconds before the player acts
    // The overlay action that ends the video, held as a member pointer so that one test body can
    // serve all three endings.
    bool (AdOverlay::*act)();
    const char* logged;
};

class TavroFinish : public TavroAdsTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(TavroFinish, TheEndOfAVideoIsLoggedAndNothingIsGranted) {
    const FinishCase& c = GetParam();
    makeHub();
    TavroAds& t = addTavro();
    run(kStep + kLatency);
    c.rewarded ? t.ShowRewardedAd() : t.ShowVideoAd();
    run(kStep);
    EXPECT_EQ(count("OntavroAdDidStart"), 1u);
    run(c.watch);
    // Marked after the video has started, so its start line is left out and the ending must write
    // exactly one line.
    const size_t mark = Log::lines().size();

    ASSERT_TRUE((hub->overlay().*c.act)());
    run(kStep);

    EXPECT_EQ(linesSince(mark), std::vector<std::string>{c.logged});
}

// The time watched has to suit the action: a full length before closing counts as finished, the
// close delay comes before a skip, and an activity ended after one step is reported as an error.
INSTANTIATE_TEST_SUITE_P(TavroAds, TavroFinish,
                         ::testing::Values(FinishCase{"finished", true, AdGameTest::kVideoLength,
                                                      &AdOverlay::pressClose, "player is rewarded"},
                                           FinishCase{"skipped", false, AdGameTest::kCloseDelay, &AdOverlay::pressSkip,
                                                      "Player skip the ad"},
                                           FinishCase{"failed", false, AdGameTest::kStep, &AdOverlay::endActivity,
                                                      "Ad did not finish due to an error"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TavroAdsTest, OnlyTheFirstLiveAdapterBecomesTheInstance) {
    makeHub();
    TavroAds& first = addTavro();
    addTavro();
    // As with GoogleAds, the instance is set as soon as the component is added, and a second
    // adapter does not replace it.
    EXPECT_EQ(TavroAds::Instance().get(), &first);
}

}  // namespace
}  // namespace kerb::test
