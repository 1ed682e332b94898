#pragma once
#include <string>

#include "platform/ads/admob_unified_native_ad.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace kerb::game {

// The elements of a native ad panel, built from the game's own interface widgets, and how one native
// ad fills them and registers them with the network as the parts of that ad. The base of the two
// panel components, NativeAdShow and NativeAdsMethod.
class NativeAdPanel {
public:
    Handle<GameObject> adChoiceTexture;  // raw image: the network's AdChoices logo
    Handle<GameObject> appIcon;          // raw image: the advertiser's icon
    Handle<GameObject> headlines;        // text label
    Handle<GameObject> starRating;       // five children, one per rating step; may be left unset
    Handle<GameObject> store;            // text label
    Handle<GameObject> bodyText;         // text label; takes the place of rating and store without a rating
    Handle<GameObject> bigImage;         // raw image: the main image
    Handle<GameObject> buttonText;       // text label of the call-to-action button, registered as the call to action

    static constexpr size_t kRatingSteps = 5;

    // The child of starRating shown for `rating`, or -1 for none (6 and above). The bands overlap, so
    // the first that holds decides: below 2 shows child 0, from 2 on the whole part minus 1.
    static int ratingChild(double rating);

protected:
    // Which elements get a click target: the main image and the call to action only, or also every
    // other element the ad filled (logo, icon, headline, body text).
    enum class ClickTargets { ImageAndCallToAction, EveryFilledElement };

    // Puts `ad` on the panel, in the order the network expects, and logs what the ad holds.
    void fill(admob::UnifiedNativeAd& ad, ClickTargets targets) const;

    template <class T>
    static void describePanel(Describe<T>& d) {
        using Ref = Handle<GameObject>;
        d.template field<Ref>("adChoiceTexture", &NativeAdPanel::adChoiceTexture)
            .template field<Ref>("appIcon", &NativeAdPanel::appIcon)
            .template field<Ref>("headlines", &NativeAdPanel::headlines)
            .template field<Ref>("starRating", &NativeAdPanel::starRating)
            .template field<Ref>("store", &NativeAdPanel::store)
            .template field<Ref>("bodyText", &NativeAdPanel::bodyText)
            .template field<Ref>("bigImage", &NativeAdPanel::bigImage)
            .template field<Ref>("buttonText", &NativeAdPanel::buttonText)
            .contract([](const T& panel, ContractReport& report) {
                static_cast<const NativeAdPanel&>(panel).checkPanel(report);
            });
    }

private:
    void checkPanel(ContractReport& report) const;
};

}  // namespace kerb::game
