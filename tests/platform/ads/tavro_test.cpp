/*
 * Follows Tavro placements from initialisation through ready, show and finish, including the paths
 * where nothing can be shown. TavroProbe turns each callback into a line of text, and TavroTest
 * creates such probes and adds them to the hub's network. The tests advance time in 0.25 s steps
 * against the latency and video length of `defaults()`, then compare the recorded lines in order.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/ads/tavro_listener.h"

namespace kerb::test {
namespace {

using Strings = std::vector<std::string>;

// The switch has no default, so a compiler can warn when a new result is left out. The "?" covers
// a value outside the enumerators.
const char* resultName(tavro::ShowResult result) {
    switch (result) {
        case tavro::ShowResult::Failed:
            return "failed";
        case tavro::ShowResult::Skipped:
            return "skipped";
        case tavro::ShowResult::Finished:
            return "finished";
    }
    return "?";
}

// A component that listens to the Tavro network, as the game's adapter does, and records what it hears.
class TavroProbe : public Behaviour<TavroProbe>, public tavro::Listener {
public:
    static constexpr const char* kType = "TavroProbe";
    void OnTavroAdsReady(const std::string& placementId) override { heard.push_back("ready " + placementId); }
    void OnTavroAdsDidError(const std::string& message) override { heard.push_back("error " + message); }
    void OnTavroAdsDidStart(const std::string& placementId) override { heard.push_back("start " + placementId); }
    void OnTavroAdsDidFinish(const std::string& placementId, tavro::ShowResult result) override {
        heard.push_back("finish " + placementId + " " + resultName(result));
    }
    // Kept per probe, unlike the fixture's shared `events`, so a test with two listeners can tell
    // who heard what.
    std::vector<std::string> heard;
};

class TavroTest : public AdsTest {
protected:
    // Makes a new object on each call. Adding a listener works before or after Initialize; one
    // added late is told on a following frame what is already ready.
    TavroProbe& listener(AdNetworkHub& hub, const char* name = "Tavro") {
        auto& probe = engine.createObject(name).addComponent<TavroProbe>();
        hub.tavro().AddListener(probe);
        return probe;
    }
};

TEST_F(TavroTest, PlacementsReportReadyAfterInitialisationAndAgainAfterAShow) {
    AdNetworkHub& hub = makeHub();
    TavroProbe& probe = listener(hub);
    EXPECT_FALSE(hub.tavro().IsReady("video"));
    hub.tavro().Initialize("game-id", false);
    EXPECT_TRUE(hub.tavro().initialized());
    run(1.0f);
    EXPECT_EQ(probe.heard, (Strings{"ready video", "ready rewardedVideo"}));
    EXPECT_TRUE(hub.tavro().IsReady("video"));

    hub.tavro().Show("video");
    EXPECT_FALSE(hub.tavro().IsReady("video"));
    const auto& shown = hub.overlay().fullScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->network, AdNetwork::Tavro);
    EXPECT_EQ(shown->format, FullScreenFormat::Video);
    EXPECT_TRUE(shown->testAd);  // the network's test mode, whatever the game asked for
    // Halfway through the 4 s video, so ending it here is reported as skipped and not as finished.
    run(2.0f);
    ASSERT_TRUE(hub.overlay().pressSkip());
    // Covers the 1 s latency of the reload that follows a show, which produces the second "ready
    // video".
    run(1.0f);
    EXPECT_EQ(probe.heard,
              (Strings{"ready video", "ready rewardedVideo", "start video", "finish video skipped", "ready video"}));
}

TEST_F(TavroTest, TheRewardedPlacementCannotBeSkippedAndFinishesWhenClosedAtTheEnd) {
    AdNetworkHub& hub = makeHub();
    TavroProbe& probe = listener(hub);
    hub.tavro().Initialize("game-id", true);
    run(1.0f);
    // Drops the ready lines so the final comparison holds only what the show itself caused.
    probe.heard.clear();
    hub.tavro().Show("rewardedVideo");
    EXPECT_EQ(hub.overlay().fullScreen()->format, FullScreenFormat::RewardedVideo);
    // After 3 s of the 4 s video both controls are refused and 1 s is left; the fourth second
    // makes close available.
    run(3.0f);
    EXPECT_FALSE(hub.overlay().pressSkip());
    EXPECT_FALSE(hub.overlay().pressClose());
    EXPECT_FLOAT_EQ(hub.overlay().secondsUntilControl(), 1.0f);
    run(1.0f);
    ASSERT_TRUE(hub.overlay().pressClose());
    // One frame is enough to deliver the finish. Running for the whole latency would let the next
    // ready line join the list.
    frames(1);
    EXPECT_EQ(probe.heard, (Strings{"start rewardedVideo", "finish rewardedVideo finished"}));
}

TEST_F(TavroTest, AShowThatCannotHappenReportsAnErrorAndAFailedFinish) {
    AdNetworkHub& hub = makeHub();
    TavroProbe& probe = listener(hub);
    // Two different refusals: this show comes before Initialize, the next one after it but before
    // the latency has passed. Each gives an error and then a failed finish, so code waiting for a
    // finish still gets one.
    hub.tavro().Show("video");
    hub.tavro().Initialize("game-id", false);
    hub.tavro().Show("video");
    frames(1);
    EXPECT_EQ(probe.heard, (Strings{"error Tavro is not initialized", "finish video failed",
                                    "error Placement video is not ready", "finish video failed"}));
}

TEST_F(TavroTest, AnUnfilledPlacementReportsAnErrorAndIsTriedAgainLater) {
    AdNetworkHubConfig config = defaults();
    // Nothing is ever filled, and with a single placement each attempt adds exactly one error.
    config.tavro.network.fillRate = 0.0f;
    config.tavro.placements = {{"video", true}};
    config.tavro.retryDelay = 5.0f;
    AdNetworkHub& hub = makeHub(config);
    TavroProbe& probe = listener(hub);
    hub.tavro().Initialize("game-id", false);
    run(1.0f);
    EXPECT_EQ(probe.heard, Strings{"error No fill for placement video"});
    // The second error is due 5 s of retry delay plus 1 s of latency after the first. At 5.75 s
    // there is still one; the last 0.25 s step reaches 6 s and brings the second.
    run(5.75f);
    EXPECT_EQ(probe.heard.size(), 1u);
    run(0.25f);
    EXPECT_EQ(probe.heard.size(), 2u);
}

TEST_F(TavroTest, ALateListenerIsToldWhatIsReadyAndADestroyedOneHearsNothing) {
    AdNetworkHub& hub = makeHub();
    TavroProbe& first = listener(hub, "First");
    hub.tavro().Initialize("game-id", false);
    run(1.0f);
    // `first` must not be used from here on. It is never removed from the network by hand, and the
    // later callbacks have to pass it by.
    engine.destroy(first.gameObject());
    hub.tavro().Initialize("other-id", false);  // a new scene's adapter initialises again: ignored
    EXPECT_EQ(hub.tavro().gameId(), "game-id");
    TavroProbe& second = listener(hub, "Second");
    // AddListener does not call back on the spot; the placements already ready are announced on
    // the next frame.
    EXPECT_TRUE(second.heard.empty());
    frames(1);
    EXPECT_EQ(second.heard, (Strings{"ready video", "ready rewardedVideo"}));
    hub.tavro().Show("video");
    frames(1);
    EXPECT_EQ(second.heard.back(), "start video");
}

}  // namespace
}  // namespace kerb::test
