#pragma once

namespace kerb {
class TypeRegistry;
}

namespace kerb::game {

// AdManager, GoogleAds, FacebookAds, TavroAds, NativeAdLoader, NativeAdShow, hideShowNative,
// NativeAdsMethod, Ad_Manager.
void registerAdComponents(TypeRegistry& registry);

}  // namespace kerb::game
