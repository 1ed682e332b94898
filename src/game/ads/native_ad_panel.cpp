/*
 * Puts a loaded native ad on the panel's widgets and registers the filled elements with the
 * network. fill takes the ad's assets one by one and skips those the ad lacks, then lets the star
 * rating decide between the rating with the store and the body text. checkPanel reports beforehand
 * the missing elements and widgets that would make fill fail.
 */
#include "game/ads/native_ad_panel.h"

#include <cmath>

#include "platform/core/decimal.h"
#include "platform/core/engine_error.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace kerb::game {
namespace {

// The element's handle must be set. A missing widget raises an error that names the field, which
// stops fill partway through the panel.
template <class Widget>
Widget& widgetOf(const Handle<GameObject>& element, const char* field) {
    Widget* widget = element->getComponent<Widget>();
    if (!widget) throw EngineError(std::string("the native ad panel's ") + field + " has no " + Widget::kType);
    return *widget;
}

// A refused registration is only logged; the element keeps its content and filling goes on.
void logRefused(bool accepted, const char* registration) {
    if (!accepted) Log::line(std::string(registration) + " Unsuccessfull");
}

// A click target for the network: one more for every ad put on the panel.
void addClickTarget(const Handle<GameObject>& element) { element->addComponent<BoxCollider>(); }

// The shortest decimal text that reads back as the same number ("4.5", "5", "-1", "NaN").
std::string decimalText(double value) {
    if (std::isnan(value)) return "NaN";
    return Decimal::shortest(value);
}

}  // namespace

// The ranges overlap and the first match wins, so the result is the whole part less one, with
// anything below 2 giving 0. For example 2.5 gives 1, 4.5 gives 3 and 5 gives 4. From 6 upwards,
// and for NaN, no test holds and the result is -1.
int NativeAdPanel::ratingChild(double r) {
    if (r < 2) return 0;
    if (1 < r && r < 3) return 1;
    if (2 < r && r < 4) return 2;
    if (3 < r && r < 5) return 3;
    if (4 < r && r < 6) return 4;
    return -1;
}

void NativeAdPanel::fill(admob::UnifiedNativeAd& ad, ClickTargets targets) const {
    // Governs the logo, icon, headline and body text. The big image and the button text get a
    // click target in either mode, the store in neither.
    const bool everyElement = targets == ClickTargets::EveryFilledElement;

    if (AssetRef logo = ad.GetAdChoicesLogoTexture(); !logo.empty()) {
        widgetOf<RawImage>(adChoiceTexture, "adChoiceTexture").texture = logo;
        logRefused(ad.RegisterAdChoicesLogoGameObject(adChoiceTexture), "AdChoices logo");
        if (everyElement) addClickTarget(adChoiceTexture);
    }
    if (AssetRef icon = ad.GetIconTexture(); !icon.empty()) {
        widgetOf<RawImage>(appIcon, "appIcon").texture = icon;
        logRefused(ad.RegisterIconImageGameObject(appIcon), "icon image");
        if (everyElement) addClickTarget(appIcon);
    }
    if (const std::string& headline = ad.GetHeadlineText(); !headline.empty()) {
        widgetOf<Text>(headlines, "headlines").text = headline;
        logRefused(ad.RegisterHeadlineTextGameObject(headlines), "headline text");
        if (everyElement) addClickTarget(headlines);
    }
    if (const std::string& storeName = ad.GetStore(); !storeName.empty()) {
        widgetOf<Text>(store, "store").text = storeName;
        logRefused(ad.RegisterStoreGameObject(store), "store");
    }
    if (const std::string& body = ad.GetBodyText(); !body.empty()) {
        widgetOf<Text>(bodyText, "bodyText").text = body;
        logRefused(ad.RegisterBodyTextGameObject(bodyText), "body text");
        // Hidden for now; the rating branch below has the final say.
        bodyText->setActive(false);
        if (everyElement) addClickTarget(bodyText);
    }

    // Without a rating, the body text stands where the rating and the store would be. The panel is
    // filled again for every ad, so a rated ad after an unrated one brings the rating and the store
    // back, and shows its own step only.
    const double rating = ad.GetStarRating();
    // A negative or NaN rating fails this test. A panel without starRating also takes the other
    // branch, even for a rated ad.
    if (rating >= 0 && starRating) {
        starRating->setActive(true);
        store->setActive(true);
        bodyText->setActive(false);
        const int shown = ratingChild(rating);
        // Exactly the matching step is switched on. With -1 no index matches and the steps are all
        // hidden.
        for (size_t i = 0; i < starRating->childCount(); ++i) starRating->child(i).setActive(int(i) == shown);
    } else {
        if (starRating) starRating->setActive(false);
        store->setActive(false);
        bodyText->setActive(true);
    }

    if (const auto& images = ad.GetImageTextures(); !images.empty()) {
        // Only the first image is used, however many the ad brings.
        widgetOf<RawImage>(bigImage, "bigImage").texture = images.front();
        addClickTarget(bigImage);
    }
    if (const std::string& action = ad.GetCallToActionText(); !action.empty()) {
        widgetOf<Text>(buttonText, "buttonText").text = action;
        addClickTarget(buttonText);
    }
    // Stands outside the test above, so the button is registered even when the ad has no action
    // text.
    logRefused(ad.RegisterCallToActionGameObject(buttonText), "call to action");

    Log::line("Headline is " + ad.GetHeadlineText());
    Log::line("Advitiser Text is " + ad.GetAdvertiserText());
    Log::line("GetBodyText is " + ad.GetBodyText());
    Log::line("GetCallToActionText is " + ad.GetCallToActionText());
    Log::line("GetPrice is " + ad.GetPrice());
    Log::line("GetStarRating is " + decimalText(rating));
    Log::line("GetStore is " + ad.GetStore());
}

void NativeAdPanel::checkPanel(ContractReport& report) const {
    // Reports at most one problem for an element: unset, or else lacking its widget.
    auto element = [&](const Handle<GameObject>& e, const char* field, bool hasWidget, const char* widget) {
        if (!e)
            report.violation(std::string(field) + " is not set");
        else if (!hasWidget)
            report.violation(std::string(field) + " has no " + widget);
    };
    auto rawImage = [&](const Handle<GameObject>& e, const char* field) {
        // The handle is tested before getComponent, so an unset element is reported rather than
        // dereferenced.
        element(e, field, e && e->getComponent<RawImage>(), RawImage::kType);
    };
    auto text = [&](const Handle<GameObject>& e, const char* field) {
        element(e, field, e && e->getComponent<Text>(), Text::kType);
    };
    rawImage(adChoiceTexture, "adChoiceTexture");
    rawImage(appIcon, "appIcon");
    text(headlines, "headlines");
    text(store, "store");
    text(bodyText, "bodyText");
    rawImage(bigImage, "bigImage");
    text(buttonText, "buttonText");
    // An unset starRating is no violation, because fill then shows the body text instead. Surplus
    // children are accepted too; fill keeps them hidden.
    if (starRating && starRating->childCount() < kRatingSteps)
        report.violation("starRating needs " + std::to_string(kRatingSteps) + " children, one per rating step, has " +
                         std::to_string(starRating->childCount()));
}

}  // namespace kerb::game
