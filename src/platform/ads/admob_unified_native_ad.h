#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/ads/native_ad_catalog.h"
#include "platform/ads/simulated_ad.h"
#include "platform/core/game_object.h"

namespace kerb::admob {

// The parts of a native ad that the game's panel can register its own scene objects as.
enum class NativeAdPart { AdChoicesLogo, IconImage, Headline, Store, BodyText, CallToAction };

// A Google native ad of the unified format, delivered by AdLoader::OnUnifiedNativeAdLoaded. The game
// draws it with its own interface elements: it reads the parts below and registers the scene object
// that shows each part. A missing part reads as an empty text, an empty texture or, for the star
// rating, NaN.
class UnifiedNativeAd : public SimulatedAd<UnifiedNativeAd> {
public:
    UnifiedNativeAd(AdNetworkHub& hub, SimulatedNetwork& network, NativeAdDescription description);

    AssetRef GetAdChoicesLogoTexture() const { return ad_.adChoicesLogo; }
    AssetRef GetIconTexture() const { return ad_.icon; }
    const std::string& GetHeadlineText() const { return ad_.headline; }
    const std::string& GetBodyText() const { return ad_.body; }
    const std::string& GetCallToActionText() const { return ad_.callToAction; }
    const std::string& GetAdvertiserText() const { return ad_.advertiser; }
    const std::string& GetPrice() const { return ad_.price; }
    const std::string& GetStore() const { return ad_.store; }
    double GetStarRating() const;
    const std::vector<AssetRef>& GetImageTextures() const { return ad_.images; }

    // Each registration is accepted (true) when the object is alive and the ad has that part.
    bool RegisterAdChoicesLogoGameObject(Handle<GameObject> object) {
        return enrol(NativeAdPart::AdChoicesLogo, object);
    }
    bool RegisterIconImageGameObject(Handle<GameObject> object) { return enrol(NativeAdPart::IconImage, object); }
    bool RegisterHeadlineTextGameObject(Handle<GameObject> object) { return enrol(NativeAdPart::Headline, object); }
    bool RegisterStoreGameObject(Handle<GameObject> object) { return enrol(NativeAdPart::Store, object); }
    bool RegisterBodyTextGameObject(Handle<GameObject> object) { return enrol(NativeAdPart::BodyText, object); }
    bool RegisterCallToActionGameObject(Handle<GameObject> object) { return enrol(NativeAdPart::CallToAction, object); }

    void Destroy() { release(); }

    // --- stand-in
    Handle<GameObject> registered(NativeAdPart part) const { return registered_[size_t(part)]; }
    const NativeAdDescription& description() const { return ad_; }

private:
    bool has(NativeAdPart part) const;
    bool enrol(NativeAdPart part, Handle<GameObject> object);

    NativeAdDescription ad_;
    std::array<Handle<GameObject>, 6> registered_;
};

}  // namespace kerb::admob
