/*
 * Checks how native ads get from the network onto a panel, for two designs. In the first,
 * NativeAdLoader holds the ad and raises unifiedNativeAdLoaded, and NativeAdShow takes it in a
 * later frame, lowers the flag and fills its elements. In the second, NativeAdsMethod loads and
 * fills by itself and also runs the open and close buttons. Both are built with the same
 * buildPanel helper, so the tests can compare elements, registrations, click colliders and log
 * lines. Tests that need known contents hand a made-up ad to the loader; the others wait for the
 * simulated network.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "game/ads/ads_game_fixture.h"
#include "game/ads/hide_show_native.h"
#include "game/ads/native_ad_loader.h"
#include "game/ads/native_ad_show.h"
#include "game/ads/native_ads_method.h"
#include "platform/ads/admob_mobile_ads.h"
#include "platform/ads/admob_unified_native_ad.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace kerb::test {
namespace {

using admob::NativeAdPart;
using game::NativeAdLoader;
using game::NativeAdPanel;
using game::NativeAdShow;

// NaN is unequal even to itself, so it has to be detected with isnan, as fullAd does, and never
// with ==.
constexpr double kNoRating = std::numeric_limits<double>::quiet_NaN();

// A native ad with every part, and the given star rating (NaN: none).
NativeAdDescription fullAd(double rating) {
    // A NaN rating becomes hasStarRating false with 0.0 stored, so no NaN enters the description.
    // A negative rating such as -1.0 is passed on as a rating the ad does have, which makes it a
    // separate case from having none.
    NativeAdDescription d;
    d.headline = "City Coach Pro";
    d.body = "Drive the night line.";
    d.callToAction = "Install";
    d.advertiser = "Harbour Games";
    d.price = "Free";
    d.store = "Google Play";
    d.hasStarRating = !std::isnan(rating);
    d.starRating = d.hasStarRating ? rating : 0.0;
    d.icon = {"ads/coach_icon.png"};
    d.adChoicesLogo = {"ads/adchoices.png"};
    d.images = {{"ads/coach_image.png"}};
    return d;
}

// Counts the box colliders on an object, one being added for each click target. The cast gives
// null for other components, and the comparison adds 0 or 1.
size_t colliders(const Handle<GameObject>& o) {
    size_t n = 0;
    for (const auto& c : o->components()) n += dynamic_cast<const BoxCollider*>(c.get()) != nullptr;
    return n;
}

// Builds loaders, panels and ads for the native tests. The usual order is hub, loader, panel, one
// step for their first frame, then deliver with an ad of known contents.
class NativeAdTest : public AdGameTest {
protected:
    // `Panel` on `host`, its elements under `panel`: every rating child hidden, labels with a text of
    // their own.
    template <class Panel>
    Panel& buildPanel(GameObject& host, GameObject& panel) {
        // The batch lives until the function returns, so it spans both adding the component and
        // setting its fields.
        Engine::Batch batch(engine);
        Panel& p = host.addComponent<Panel>();
        // An image element starts with an empty texture, which is how a test can tell later that
        // no ad has filled it.
        auto raw = [&](const char* name) -> Handle<GameObject> {
            GameObject& o = engine.createObject(name, &panel);
            o.addComponent<RawImage>();
            return o;
        };
        // The starting text names the element, for example "scene Store". A label that still shows
        // it was left alone by the ad.
        auto label = [&](const char* name) -> Handle<GameObject> {
            GameObject& o = engine.createObject(name, &panel);
            o.addComponent<Text>().text = std::string("scene ") + name;
            return o;
        };
        p.adChoiceTexture = raw("AdChoices");
        p.appIcon = raw("Icon");
        p.headlines = label("Headline");
        // The position of a child is its rating step, so the children must be created in order.
        // All start hidden, and whatever is lit later was lit by the panel.
        GameObject& stars = engine.createObject("Stars", &panel);
        for (size_t i = 0; i < NativeAdPanel::kRatingSteps; ++i)
            engine.createObject("Step" + std::to_string(i), &stars).setActive(false);
        p.starRating = stars;
        p.store = label("Store");
        p.bodyText = label("Body");
        p.bigImage = raw("Image");
        p.buttonText = label("ButtonLabel");
        return p;
    }

    NativeAdLoader& addLoader() { return engine.createObject("NativeLoader").addComponent<NativeAdLoader>(); }

    // The component sits on the panel object itself, so hiding the panel also stops the component
    // from taking ads until it is shown again.
    NativeAdShow& addPanel() {
        GameObject& panel = engine.createObject("NativePanel");
        return buildPanel<NativeAdShow>(panel, panel);
    }

    // Creates the ad directly in the hub without a load request, so its contents are exactly those
    // of the description.
    Handle<admob::UnifiedNativeAd> makeAd(NativeAdDescription d) {
        return hub->create<admob::UnifiedNativeAd>(hub->google().network(), std::move(d));
    }

    // Hands `ad` to the loader as its loaded notice would, and lets the panel take it.
    void deliver(NativeAdLoader& loader, Handle<admob::UnifiedNativeAd> ad) {
        // The sender argument is left empty. The step afterwards matters, as the handler only
        // stores the ad and raises the flag; the panel does its work in its own frame.
        loader.HandleUnifiedNativeAdLoaded({}, ad);
        run(kStep);
    }

    // Collects the positions of the lit rating children. It reads each child's own active flag, so
    // a step left lit is found even when the rating element around it is hidden.
    static std::set<size_t> shownSteps(const NativeAdPanel& p) {
        std::set<size_t> shown;
        for (size_t i = 0; i < p.starRating->childCount(); ++i)
            if (p.starRating->child(i).activeSelf()) shown.insert(i);
        return shown;
    }
    static const std::string& text(const Handle<GameObject>& o) { return o->getComponent<Text>()->text; }
    static const AssetRef& texture(const Handle<GameObject>& o) { return o->getComponent<RawImage>()->texture; }
};

// ---------------------------------------------------------------- the star rating

struct StarCase {
    // NaN stands for an ad that carries no rating.
    double rating;
    std::set<size_t> shown;  // rating children shown afterwards
    bool ratingShown;        // the rating and store elements stay; otherwise the body text takes their place
};

// GoogleTest prints the parameter of a failing case with this operator, which puts the rating in
// the message.
std::ostream& operator<<(std::ostream& out, const StarCase& c) { return out << "rating " << c.rating; }

class NativeStars : public NativeAdTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(NativeStars, TheRatingShowsItsStepOrTheBodyTextTakesItsPlace) {
    const StarCase& c = GetParam();
    makeHub();
    NativeAdLoader& loader = addLoader();
    NativeAdShow& panel = addPanel();
    // The loader becomes the instance in its first frame, so this step comes before any ad is
    // delivered.
    run(kStep);

    deliver(loader, makeAd(fullAd(c.rating)));

    EXPECT_EQ(shownSteps(panel), c.shown);
    EXPECT_EQ(panel.starRating->activeSelf(), c.ratingShown);
    EXPECT_EQ(panel.store->activeSelf(), c.ratingShown);
    EXPECT_EQ(panel.bodyText->activeSelf(), !c.ratingShown);
    EXPECT_EQ(text(panel.bodyText), "Drive the night line.") << "filled either way";
}

INSTANTIATE_TEST_SUITE_P(NativeAdShow, NativeStars,
                         ::testing::Values(StarCase{4.5, {3}, true}, StarCase{5.0, {4}, true}, StarCase{1.5, {0}, true},
                                           StarCase{0.0, {0}, true}, StarCase{2.0, {1}, true}, StarCase{3.0, {2}, true},
                                           StarCase{5.99, {4}, true}, StarCase{6.0, {}, true},
                                           StarCase{-1.0, {}, false}, StarCase{kNoRating, {}, false}));

// Each ad shows its own rating: an unrated ad in between does not take the rating or the store away from
// the rated ones after it, and an earlier ad's step does not stay lit.
TEST_F(NativeAdTest, EachAdShowsItsOwnRatingWhateverCameBefore) {
    makeHub();
    NativeAdLoader& loader = addLoader();
    NativeAdShow& panel = addPanel();
    run(kStep);
    deliver(loader, makeAd(fullAd(4.5)));
    deliver(loader, makeAd(fullAd(-1.0)));
    EXPECT_FALSE(panel.starRating->activeSelf());
    deliver(loader, makeAd(fullAd(2.5)));
    // 2.5 lights child 1 alone. Child 3, lit by the 4.5 of the first ad, must have been switched
    // off on the way.
    EXPECT_EQ(shownSteps(panel), (std::set<size_t>{1}));
    EXPECT_TRUE(panel.starRating->activeSelf());
    EXPECT_TRUE(panel.store->activeSelf());
    EXPECT_FALSE(panel.bodyText->activeSelf());
}

TEST_F(NativeAdTest, WithoutARatingElementTheBodyTextShowsInstead) {
    makeHub();
    NativeAdLoader& loader = addLoader();
    NativeAdShow& panel = addPanel();
    // The element is cleared before the first frame. The panel then has to treat even a rating of
    // 4.5 like no rating, hiding the store and showing the body text.
    panel.starRating = {};
    run(kStep);
    deliver(loader, makeAd(fullAd(4.5)));
    EXPECT_FALSE(panel.store->activeSelf());
    EXPECT_TRUE(panel.bodyText->activeSelf());
}

// ---------------------------------------------------------------- filling the panel

TEST_F(NativeAdTest, AFreshAdFillsRegistersAndLogsEveryPartOnce) {
    makeHub();
    NativeAdLoader& loader = addLoader();
    NativeAdShow& panel = addPanel();
    run(kStep);
    Handle<admob::UnifiedNativeAd> ad = makeAd(fullAd(4.5));
    // The handler is called directly instead of through deliver, so that the raised flag can be
    // seen before the panel lowers it.
    loader.HandleUnifiedNativeAdLoaded({}, ad);
    EXPECT_TRUE(loader.unifiedNativeAdLoaded);
    // Set after the handler has run, so the loader's own "Unified Native Ad Loaded" line is not in
    // the list compared below.
    const size_t mark = Log::lines().size();
    run(kStep);

    EXPECT_FALSE(loader.unifiedNativeAdLoaded) << "the panel took it";
    EXPECT_EQ(texture(panel.adChoiceTexture).name, "ads/adchoices.png");
    EXPECT_EQ(texture(panel.appIcon).name, "ads/coach_icon.png");
    EXPECT_EQ(texture(panel.bigImage).name, "ads/coach_image.png");
    EXPECT_EQ(text(panel.headlines), "City Coach Pro");
    EXPECT_EQ(text(panel.store), "Google Play");
    EXPECT_EQ(text(panel.buttonText), "Install");
    EXPECT_FALSE(panel.bodyText->activeSelf()) << "filled and registered, but hidden while there is a rating";
    // The ad must know which object shows each of its parts. The body text is registered as well,
    // although it is hidden here.
    EXPECT_EQ(ad->registered(NativeAdPart::AdChoicesLogo), panel.adChoiceTexture);
    EXPECT_EQ(ad->registered(NativeAdPart::IconImage), panel.appIcon);
    EXPECT_EQ(ad->registered(NativeAdPart::Headline), panel.headlines);
    EXPECT_EQ(ad->registered(NativeAdPart::Store), panel.store);
    EXPECT_EQ(ad->registered(NativeAdPart::BodyText), panel.bodyText);
    EXPECT_EQ(ad->registered(NativeAdPart::CallToAction), panel.buttonText);
    // Only the big image and the button receive a collider from this panel; the headline stands
    // for the elements that get none.
    EXPECT_EQ(colliders(panel.bigImage), 1u);
    EXPECT_EQ(colliders(panel.buttonText), 1u);
    EXPECT_EQ(colliders(panel.headlines), 0u);
    EXPECT_EQ(linesSince(mark),
              (std::vector<std::string>{"Headline is City Coach Pro", "Advitiser Text is Harbour Games",
                                        "GetBodyText is Drive the night line.", "GetCallToActionText is Install",
                                        "GetPrice is Free", "GetStarRating is 4.5", "GetStore is Google Play"}));

    // A further step with no new ad must change nothing. If the flag were not lowered, the panel
    // would be filled again in every frame and colliders would pile up.
    run(kStep);
    EXPECT_EQ(colliders(panel.bigImage), 1u) << "an ad is put on the panel once";
    deliver(loader, makeAd(fullAd(4.5)));
    EXPECT_EQ(colliders(panel.bigImage), 2u) << "one more click target for every ad shown";
    EXPECT_EQ(colliders(panel.buttonText), 2u);
}

TEST_F(NativeAdTest, MissingPartsLeaveTheirElementsAsTheyWereButTheCallToActionIsAlwaysRegistered) {
    makeHub();
    NativeAdLoader& loader = addLoader();
    NativeAdShow& panel = addPanel();
    run(kStep);
    // Everything but the headline keeps its default, so the ad has no images, no button text and
    // no rating.
    NativeAdDescription headlineOnly;
    headlineOnly.headline = "Harbour Ferry Captain";
    // Taken before the delivery this time, so the loaded line comes first in the list.
    const size_t mark = Log::lines().size();

    deliver(loader, makeAd(headlineOnly));

    EXPECT_EQ(text(panel.headlines), "Harbour Ferry Captain");
    EXPECT_EQ(text(panel.store), "scene Store");
    EXPECT_EQ(text(panel.buttonText), "scene ButtonLabel");
    EXPECT_TRUE(texture(panel.bigImage).empty());
    EXPECT_EQ(colliders(panel.bigImage), 0u);
    EXPECT_EQ(colliders(panel.buttonText), 0u);
    // The failed call to action is logged before the seven texts. Absent texts are logged as empty
    // and an absent rating as NaN, so the number of lines does not depend on what the ad contains.
    EXPECT_EQ(linesSince(mark), (std::vector<std::string>{"Unified Native Ad Loaded", "call to action Unsuccessfull",
                                                          "Headline is Harbour Ferry Captain", "Advitiser Text is ",
                                                          "GetBodyText is ", "GetCallToActionText is ", "GetPrice is ",
                                                          "GetStarRating is NaN", "GetStore is "}));
}

TEST_F(NativeAdTest, TheLoaderLoadsFromTheNetworkAndThePanelShowsIt) {
    makeHub();
    NativeAdLoader& loader = addLoader();
    NativeAdShow& panel = addPanel();
    // Here the loader makes its own request: the step starts it, and by the end of kLatency the ad
    // has arrived and the panel has taken it.
    run(kStep + kLatency);

    EXPECT_EQ(count("Unified Native Ad Loaded"), 1u);
    ASSERT_TRUE(loader.nativeAd);
    EXPECT_FALSE(loader.unifiedNativeAdLoaded);
    EXPECT_EQ(text(panel.headlines), loader.nativeAd->GetHeadlineText());
    EXPECT_EQ(loader.nativeAd->registered(NativeAdPart::CallToAction), panel.buttonText);
}

TEST_F(NativeAdTest, AFailedNativeLoadIsTriedAgainAfterEveryFailure) {
    makeHub(Fill{false, true, true});
    addLoader();
    run(kStep);
    // Each round lasts one latency and must add exactly one failure, with exactly one new load
    // pending. That shows the retry starts at once and that retries do not multiply.
    for (size_t failures = 1; failures <= 3; ++failures) {
        run(kLatency);
        EXPECT_EQ(count("Native ad failed to load: No fill"), failures);
        EXPECT_EQ(hub->pendingNotices(), 1u) << "the next load is on its way";
    }
}

TEST_F(NativeAdTest, HidingThePanelLoadsTheNextAdBeforeItIsShownAgain) {
    makeHub();
    addLoader();
    NativeAdShow& panel = addPanel();
    // The toggle is on an object of its own, so it keeps working while the panel it hides is
    // inactive.
    game::hideShowNative& toggle = engine.createObject("PanelButtons").addComponent<game::hideShowNative>();
    toggle.nativeadObject = panel.gameObject();
    run(kStep + kLatency);
    ASSERT_EQ(count("Unified Native Ad Loaded"), 1u);

    // Handlers are called by name, and the names are spelled "Hide" and "show" with different
    // capitals.
    call(toggle, "Hide");
    EXPECT_FALSE(panel.gameObject().activeSelf());
    // The loader is not on the hidden panel, so the next ad arrives meanwhile. It waits with its
    // flag raised until the panel runs again.
    run(kLatency);
    EXPECT_EQ(count("Unified Native Ad Loaded"), 2u);
    const size_t mark = Log::lines().size();

    call(toggle, "show");
    run(kStep);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    // Seven is the number of text lines the panel writes for one ad, from headline to store. Fewer
    // would mean the waiting ad was not taken.
    EXPECT_EQ(linesSince(mark).size(), 7u) << "the new ad was put on the panel";
}

// This is the opposite of GoogleAds, where the first live adapter keeps the place: a loader
// overwrites the instance in its first frame, so the latest one wins.
TEST_F(NativeAdTest, TheLoaderThatRanItsFirstFrameLastIsTheInstance) {
    makeHub();
    addLoader();
    run(kStep);
    NativeAdLoader& second = addLoader();
    run(kStep);
    EXPECT_EQ(NativeAdLoader::Instance().get(), &second);
}

// Runs each rule in the type's contract on one panel and returns the messages in the order of the
// rules. An empty list means the panel is fully wired.
std::vector<std::string> contractViolations(const NativeAdShow& p) {
    ContractReport report;
    for (const ContractCheck& rule : NativeAdShow::staticType().contract) rule(p, report);
    return report.violations();
}

TEST_F(NativeAdTest, ThePanelContractNamesMissingElementsWidgetsAndRatingSteps) {
    makeHub();
    NativeAdShow& panel = addPanel();
    // The untouched panel has to pass first; otherwise the messages below could come from
    // buildPanel and not from the damage done here.
    EXPECT_EQ(contractViolations(panel), std::vector<std::string>{});

    // Three different kinds of damage: an element that is not set, an element without its widget,
    // and a rating with 4 of its 5 children. The step lets the two destructions take effect before
    // the check.
    panel.appIcon = {};
    engine.destroy(*panel.store->getComponent<Text>());
    engine.destroy(panel.starRating->child(4));
    run(kStep);
    EXPECT_EQ(contractViolations(panel),
              (std::vector<std::string>{"appIcon is not set", "store has no Text",
                                        "starRating needs 5 children, one per rating step, has 4"}));
}

// ---------------------------------------------------------------- the panel with its own loading

class NativeAdsMethodTest : public NativeAdTest {
protected:
    // The component sits on the root and its panel is a child, so it keeps running and loading
    // while the panel is hidden. The panel and both buttons start inactive, so anything seen
    // active later was switched on by the component.
    game::NativeAdsMethod& addMethod() {
        GameObject& root = engine.createObject("NativeAds");
        GameObject& panel = engine.createObject("Panel", &root);
        panel.setActive(false);
        game::NativeAdsMethod& m = buildPanel<game::NativeAdsMethod>(root, panel);
        m.nativeAdMainObject = panel;
        GameObject& open = engine.createObject("Open", &root);
        open.setActive(false);
        m.showNativeAds = open;
        m.hideNativeAds = engine.createObject("Close", &root);
        m.hideNativeAds->setActive(false);
        return m;
    }
};

TEST_F(NativeAdsMethodTest, InitialisesWithTheSampleAppLoadsAndOffersTheOpenButton) {
    makeHub();
    game::NativeAdsMethod& m = addMethod();
    run(kStep);
    // This component initialises the network itself, with an app id other than the "google-app"
    // that GoogleAds passes.
    EXPECT_EQ(hub->google().appId(), "sample-app");
    EXPECT_FALSE(m.showNativeAds->activeSelf());
    run(kLatency);

    EXPECT_EQ(count("Unified Native Ad Loaded"), 1u);
    EXPECT_TRUE(m.showNativeAds->activeSelf());
    EXPECT_FALSE(text(m.headlines).starts_with("scene")) << "filled";
    // Unlike NativeAdShow, this panel gives a click collider to every element in the list, and
    // only the store goes without.
    for (const Handle<GameObject>* e :
         {&m.adChoiceTexture, &m.appIcon, &m.headlines, &m.bodyText, &m.bigImage, &m.buttonText})
        EXPECT_EQ(colliders(*e), 1u) << (*e)->name();
    EXPECT_EQ(colliders(m.store), 0u);

    m.ShowNativeADs();
    EXPECT_TRUE(m.nativeAdMainObject->activeSelf());
    EXPECT_FALSE(m.showNativeAds->activeSelf());
    EXPECT_TRUE(m.hideNativeAds->activeSelf());

    m.HideNativeAds();
    EXPECT_FALSE(m.nativeAdMainObject->activeSelf());
    // Closing does not bring the open button back at once. It returns when the next ad has loaded,
    // so the player is never offered the ad already seen.
    EXPECT_FALSE(m.showNativeAds->activeSelf());
    EXPECT_FALSE(m.hideNativeAds->activeSelf());
    run(kLatency);
    EXPECT_EQ(count("Unified Native Ad Loaded"), 2u) << "closing the panel asked for the next ad";
    EXPECT_TRUE(m.showNativeAds->activeSelf());
}

TEST_F(NativeAdsMethodTest, AFailedLoadIsLoggedAndNotTriedAgain) {
    makeHub(Fill{false, true, true});
    addMethod();
    // Three latencies leave time for a second failure. NativeAdLoader would have retried by then;
    // this component makes one attempt and leaves nothing pending.
    run(kStep + 3 * kLatency);
    EXPECT_EQ(count("Native ad failed to load: No fill"), 1u);
    EXPECT_EQ(hub->pendingNotices(), 0u);
}

}  // namespace
}  // namespace kerb::test
