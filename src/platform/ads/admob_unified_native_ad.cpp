/*
 * Holds one native ad's description and records which scene object displays each of its parts. A
 * registration passes through a check that the ad really has the part before the object is stored.
 */
#include "platform/ads/admob_unified_native_ad.h"

#include <limits>

namespace kerb::admob {

UnifiedNativeAd::UnifiedNativeAd(AdNetworkHub& hub, SimulatedNetwork& network, NativeAdDescription description)
    : SimulatedAd(hub, network), ad_(std::move(description)) {}

double UnifiedNativeAd::GetStarRating() const {
    // NaN keeps a missing rating apart from a real 0.0; it compares unequal even to itself, so
    // callers must test with std::isnan.
    return ad_.hasStarRating ? ad_.starRating : std::numeric_limits<double>::quiet_NaN();
}

bool UnifiedNativeAd::has(NativeAdPart part) const {
    switch (part) {
        case NativeAdPart::AdChoicesLogo:
            return !ad_.adChoicesLogo.empty();
        case NativeAdPart::IconImage:
            return !ad_.icon.empty();
        case NativeAdPart::Headline:
            return !ad_.headline.empty();
        case NativeAdPart::Store:
            return !ad_.store.empty();
        case NativeAdPart::BodyText:
            return !ad_.body.empty();
        case NativeAdPart::CallToAction:
            return !ad_.callToAction.empty();
    }
    // An out-of-range part counts as absent, which also keeps enrol from indexing the array with
    // it.
    return false;
}

bool UnifiedNativeAd::enrol(NativeAdPart part, Handle<GameObject> object) {
    if (!object || !has(part)) return false;
    // The enumerator is the index, 0 for AdChoicesLogo up to 5 for CallToAction, so a new part
    // needs a larger array. Registering again replaces the earlier object.
    registered_[size_t(part)] = object;
    return true;
}

}  // namespace kerb::admob
