/*
 * Follows the Google-style ads from request to closing: interstitials, rewarded videos, banners
 * and native ads. Tests act as the player through the hub's overlay, pressing its close and skip
 * controls or clicking a banner, and read the outcome from the overlay and the events list.
 * Overlay changes are visible at once, but notices wait for a frame, so many checks step one frame
 * before comparing events. Native ads are read from JSON files that the tests write to a temporary
 * content folder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ads_fixture.h"
#include "platform/ads/admob_ad_loader.h"
#include "platform/ads/admob_ad_request_builder.h"
#include "platform/ads/admob_banner_view.h"
#include "platform/ads/admob_interstitial_ad.h"
#include "platform/ads/admob_rewarded_ad.h"
#include "platform/core/log.h"

namespace kerb::test {
namespace {

using Strings = std::vector<std::string>;

class AdmobTest : public AdsTest {};

TEST_F(AdmobTest, AnInterstitialShowsOnlyOnceLoadedAndOnlyOnce) {
    AdNetworkHub& hub = makeHub();
    auto ad = hub.google().CreateInterstitialAd("interstitial-unit");
    // Showing too early leaves a line in the log and nothing on screen. It doesn't spoil the ad,
    // which loads and shows normally below.
    ad->Show();
    EXPECT_FALSE(hub.overlay().fullScreen());
    EXPECT_TRUE(Log::contains("admob: interstitial interstitial-unit is not loaded, nothing shown"));

    ad->LoadAd({});
    run(1.0f);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    const auto& shown = hub.overlay().fullScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->network, AdNetwork::Google);
    EXPECT_EQ(shown->format, FullScreenFormat::Interstitial);
    EXPECT_EQ(shown->unitId, "interstitial-unit");
    EXPECT_TRUE(shown->testAd);
    EXPECT_TRUE(hub.blocksInput());
    // Showing uses up the load, so the ad no longer counts as loaded while it is still on screen.
    EXPECT_FALSE(ad->IsLoaded());

    run(2.0f);
    ASSERT_TRUE(hub.overlay().pressClose());
    // After the close, the same ad can't be shown again without another LoadAd.
    ad->Show();
    EXPECT_FALSE(hub.overlay().fullScreen());
}

TEST_F(AdmobTest, TheCloseControlAppearsAfterItsCountdownInRealTime) {
    AdNetworkHub& hub = makeHub();
    auto ad = hub.google().CreateInterstitialAd("interstitial-unit");
    ad->OnAdOpening.connect(probe(), heard("opening"));
    ad->OnAdClosed.connect(probe(), heard("closed"));
    ad->LoadAd({});
    run(1.0f);
    engine.clock().setTimeScale(0.0f);  // the game's pause: advertisements keep their own time
    ad->Show();
    const AdOverlay& overlay = hub.overlay();
    EXPECT_EQ(overlay.control(), AdControl::None);
    EXPECT_FLOAT_EQ(overlay.secondsUntilControl(), 2.0f);
    run(1.5f);
    // 1.5 of the 2 seconds have passed although the time scale is 0. Until the rest has gone by
    // there is no control, and both presses are refused.
    EXPECT_FLOAT_EQ(overlay.secondsUntilControl(), 0.5f);
    EXPECT_FALSE(hub.overlay().pressClose());
    EXPECT_FALSE(hub.overlay().pressSkip());
    run(0.5f);
    EXPECT_EQ(overlay.control(), AdControl::Close);
    EXPECT_TRUE(hub.overlay().pressClose());
    // The game gets its input back as soon as close is pressed, one frame before it hears the
    // closed notice.
    EXPECT_FALSE(hub.blocksInput());
    EXPECT_EQ(events, Strings{"opening"});  // closed is heard next frame
    frames(1);
    EXPECT_EQ(events, (Strings{"opening", "closed"}));
}

TEST_F(AdmobTest, ARewardedVideoEarnsItsRewardByPlayingToTheEnd) {
    AdNetworkHub& hub = makeHub();
    auto ad = hub.google().CreateRewardedAd("rewarded-unit");
    ad->OnAdOpening.connect(probe(), heard("opening"));
    ad->OnAdFailedToShow.connect(probe(), heardText("failed to show"));
    ad->OnUserEarnedReward.connect(probe(), [this](const admob::Reward& r) {
        // The cast makes the text read 10 with no decimals, whatever number type the amount has.
        events.push_back("reward " + r.type + " " + std::to_string(int(r.amount)));
    });
    ad->OnAdClosed.connect(probe(), heard("closed"));
    ad->Show();
    frames(1);
    // Unlike an interstitial, a rewarded ad shown too early reports it through a notice, which
    // arrives on the next frame like the others.
    EXPECT_EQ(events, Strings{"failed to show: Ad is not ready"});
    events.clear();

    ad->LoadAd({});
    run(1.0f);
    ad->Show();
    run(2.0f);
    // Two seconds in, the video offers a way out that gives up the reward. The close control is
    // not there yet, so pressClose is refused.
    EXPECT_EQ(hub.overlay().control(), AdControl::Skip);
    EXPECT_FALSE(hub.overlay().pressClose());
    run(2.0f);
    // After four seconds the video has finished, and the reward is heard while it is still on
    // screen. Code that pays the player must not wait for the closed notice to learn of it.
    EXPECT_EQ(events, (Strings{"opening", "reward coins 10"}));
    EXPECT_TRUE(hub.overlay().complete());
    EXPECT_TRUE(hub.overlay().pressClose());
    frames(1);
    EXPECT_EQ(events, (Strings{"opening", "reward coins 10", "closed"}));
}

TEST_F(AdmobTest, ASkippedRewardedVideoClosesWithoutTheReward) {
    AdNetworkHub& hub = makeHub();
    auto ad = hub.google().CreateRewardedAd("rewarded-unit");
    ad->OnUserEarnedReward.connect(probe(), [this](const admob::Reward&) { events.push_back("reward"); });
    ad->OnAdClosed.connect(probe(), heard("closed"));
    ad->LoadAd({});
    run(1.0f);
    ad->Show();
    run(2.0f);
    EXPECT_TRUE(hub.overlay().pressSkip());
    // Waits longer than the whole video would have taken, to show that the reward doesn't turn up
    // late. Skipping ends the ad by itself, with no close to press.
    run(4.0f);
    EXPECT_EQ(events, Strings{"closed"});
}

TEST_F(AdmobTest, ABannerAppearsByItselfOnceLoadedAndReportsClicks) {
    AdNetworkHub& hub = makeHub();
    auto banner = hub.google().CreateBannerView("banner-unit", admob::AdSize::SmartBanner, admob::AdPosition::Top);
    banner->OnAdLoaded.connect(probe(), heard("loaded"));
    banner->OnAdOpening.connect(probe(), heard("opening"));
    banner->OnAdLeavingApplication.connect(probe(), heard("leaving"));
    banner->OnAdClosed.connect(probe(), heard("closed"));
    banner->LoadAd(admob::AdRequestBuilder().AddKeyword("game").AddExtra("color_bg", "9B30FF").Build());
    // The request can be read back at once, before the load has finished.
    EXPECT_EQ(banner->lastRequest().keywords, Strings{"game"});
    EXPECT_TRUE(hub.overlay().banners().empty());
    run(1.0f);
    // No call to show it was made: a loaded banner puts itself on the overlay at the position it
    // was created with.
    ASSERT_EQ(hub.overlay().banners().size(), 1u);
    const BannerSlot& slot = hub.overlay().banners()[0];
    EXPECT_EQ(slot.network, AdNetwork::Google);
    EXPECT_EQ(slot.anchor, BannerAnchor::Top);
    EXPECT_EQ(slot.width, 0);  // the width of the screen
    EXPECT_EQ(slot.height, 50);
    // A banner covers a strip of the screen, so the game stays playable, which a full-screen ad
    // prevents.
    EXPECT_FALSE(hub.blocksInput());
    EXPECT_TRUE(hub.overlay().clickBanner(0));
    frames(1);
    // One click sends three notices in this order, all within the next frame: the ad opens, the
    // player leaves for it, and it closes on return.
    EXPECT_EQ(events, (Strings{"loaded", "opening", "leaving", "closed"}));
}

TEST_F(AdmobTest, TheRequestBuilderKeepsEveryTargetingStep) {
    admob::AdRequest request = admob::AdRequestBuilder()
                                   .AddTestDevice("0123456789ABCDEF0123456789ABCDEF")
                                   .AddKeyword("game")
                                   .SetGender(admob::Gender::Male)
                                   .SetBirthday({1985, 1, 1})
                                   .TagForChildDirectedTreatment(false)
                                   .AddExtra("color_bg", "9B30FF")
                                   .Build();
    // Each step must survive the ones chained after it, so the values are read from the finished
    // request and not from the builder.
    EXPECT_EQ(request.testDevices, Strings{"0123456789ABCDEF0123456789ABCDEF"});
    EXPECT_EQ(request.keywords, Strings{"game"});
    EXPECT_EQ(request.gender, admob::Gender::Male);
    EXPECT_EQ(request.birthday, (admob::BirthDate{1985, 1, 1}));
    EXPECT_EQ(request.childDirected, false);
    // at() throws for a missing key, so a lost extra fails the test.
    EXPECT_EQ(request.extras.at("color_bg"), "9B30FF");
}

TEST_F(AdmobTest, ANativeAdServesADescribedAdAndAcceptsRegistrationsOfThePartsItHas) {
    TempContent content;
    // Stored under textures/, while the ad below names it without that folder.
    content.write("textures/ads/icon.png", "png");
    // The single ad in the folder, so there is no doubt which one is served.
    content.write("ads/native/only.json",
                  R"({"headline": "Night Line", "body": "Drive at night.", "advertiser": "Harbour",
        "store": "Google Play", "price": "Free", "starRating": 3.5, "icon": "ads/icon.png",
        "images": ["ads/icon.png"]})");
    AdNetworkHubConfig config = defaults();
    config.google.contentDir = content.dir();
    AdNetworkHub& hub = makeHub(config);

    Handle<admob::UnifiedNativeAd> native;
    auto loader = hub.google().CreateUnifiedNativeAdLoader("native-unit");
    // The native ad reaches the game through this notice alone. The handle is copied out because
    // the loader is gone once it has delivered, while the ad lives on.
    loader->OnUnifiedNativeAdLoaded.connect(probe(), [&](Handle<admob::UnifiedNativeAd> ad) { native = ad; });
    loader->LoadAd({});
    run(1.0f);
    ASSERT_TRUE(native);
    EXPECT_FALSE(loader);  // a loader serves one load

    EXPECT_EQ(native->GetHeadlineText(), "Night Line");
    EXPECT_EQ(native->GetBodyText(), "Drive at night.");
    EXPECT_EQ(native->GetAdvertiserText(), "Harbour");
    EXPECT_EQ(native->GetStore(), "Google Play");
    EXPECT_EQ(native->GetPrice(), "Free");
    EXPECT_DOUBLE_EQ(native->GetStarRating(), 3.5);
    EXPECT_EQ(native->GetIconTexture().name, "ads/icon.png");
    EXPECT_EQ(native->GetImageTextures(), std::vector<AssetRef>{AssetRef{"ads/icon.png"}});
    // Parts left out of the JSON read as empty text or an empty texture name, and they decide
    // which registrations are refused below.
    EXPECT_EQ(native->GetCallToActionText(), "");
    EXPECT_TRUE(native->GetAdChoicesLogoTexture().empty());

    GameObject& label = engine.createObject("Headline");
    EXPECT_TRUE(native->RegisterHeadlineTextGameObject(label));
    // An accepted registration is remembered per part and gives back the very object passed in.
    EXPECT_EQ(native->registered(admob::NativeAdPart::Headline), Handle<GameObject>(label));
    EXPECT_FALSE(native->RegisterStoreGameObject({}));             // no object
    EXPECT_FALSE(native->RegisterCallToActionGameObject(label));   // no call to action in this ad
    EXPECT_FALSE(native->RegisterAdChoicesLogoGameObject(label));  // no AdChoices logo either
    // A refused registration leaves nothing behind for that part.
    EXPECT_FALSE(native->registered(admob::NativeAdPart::CallToAction));
}

TEST_F(AdmobTest, AMissingStarRatingReadsAsNotANumber) {
    TempContent content;
    // A headline is enough for an ad to be served; the rating is simply absent.
    content.write("ads/native/plain.json", R"({"headline": "Plain"})");
    AdNetworkHubConfig config = defaults();
    config.google.contentDir = content.dir();
    AdNetworkHub& hub = makeHub(config);
    Handle<admob::UnifiedNativeAd> native;
    auto loader = hub.google().CreateUnifiedNativeAdLoader("native-unit");
    loader->OnUnifiedNativeAdLoaded.connect(probe(), [&](Handle<admob::UnifiedNativeAd> ad) { native = ad; });
    loader->LoadAd({});
    run(1.0f);
    ASSERT_TRUE(native);
    // NaN is not equal to anything, itself included, so an equality check would fail even on the
    // right answer. Callers need isnan too before they display the rating.
    EXPECT_TRUE(std::isnan(native->GetStarRating()));
}

}  // namespace
}  // namespace kerb::test
