/*
 * Puts the nine advertisement component types into the registry it is given; AdManager and
 * Ad_Manager are separate classes, the first passing requests to the ad networks, the second
 * turning over a panel of promotion cards and opening their links.
 */
#include "game/ads/ad_components.h"

#include "game/ads/ad_manager.h"
#include "game/ads/ad_manager_cross_promotion.h"
#include "game/ads/facebook_ads.h"
#include "game/ads/google_ads.h"
#include "game/ads/hide_show_native.h"
#include "game/ads/native_ad_loader.h"
#include "game/ads/native_ad_show.h"
#include "game/ads/native_ads_method.h"
#include "game/ads/tavro_ads.h"
#include "platform/core/type_registry.h"

namespace kerb::game {

void registerAdComponents(TypeRegistry& registry) {
    registry.add<AdManager>();
    registry.add<GoogleAds>();
    registry.add<FacebookAds>();
    registry.add<TavroAds>();
    registry.add<NativeAdLoader>();
    registry.add<NativeAdShow>();
    registry.add<hideShowNative>();
    registry.add<NativeAdsMethod>();
    registry.add<Ad_Manager>();
}

}  // namespace kerb::game
