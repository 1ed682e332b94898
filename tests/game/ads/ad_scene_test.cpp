/*
 * Loads the advertising part of a menu scene from JSON text and checks that it comes up as the
 * game expects. The component types and the hub are set up first, then the loader builds the
 * objects, resolves their references and checks their contracts. The ids are read straight after
 * loading, and a few frames later the test looks at which advertisements have arrived.
 */
#include <gtest/gtest.h>

#include "game/ads/ad_components.h"
#include "game/ads/ads_game_fixture.h"
#include "game/ads/native_ad_loader.h"
#include "platform/content/scene_loader.h"
#include "platform/core/type_registry.h"
#include "platform/ui/ui_components.h"

namespace kerb::test {
namespace {

// The advertising part of a menu scene as a scene file holds it: the orchestrator with the adapters on
// one root, the native ad panel with its loader and buttons, and the cross-promotion panel.
constexpr const char* kScene = R"({"objects": [
  {"name": "AdManager", "components": [
     {"type": "AdManager"}, {"type": "GoogleAds", "fields": {"rewardedId": ""}},
     {"type": "FacebookAds"}, {"type": "TavroAds", "fields": {"testMode": true}}]},
  {"name": "NativeLoader", "components": [{"type": "NativeAdLoader"}]},
  {"name": "NativeButtons", "components": [{"type": "hideShowNative", "fields": {"nativeadObject": "/NativePanel"}}]},
  {"name": "NativePanel", "active": false,
   "components": [{"type": "NativeAdShow", "fields": {
      "adChoiceTexture": "/NativePanel/AdChoices", "appIcon": "/NativePanel/Icon", "headlines": "/NativePanel/Headline",
      "starRating": "/NativePanel/Stars", "store": "/NativePanel/Store", "bodyText": "/NativePanel/Body",
      "bigImage": "/NativePanel/Image", "buttonText": "/NativePanel/Button/Label"}}],
   "children": [
      {"name": "AdChoices", "components": [{"type": "RawImage"}]},
      {"name": "Icon", "components": [{"type": "RawImage"}]},
      {"name": "Headline", "components": [{"type": "Text"}]},
      {"name": "Stars", "children": [{"name": "One", "active": false}, {"name": "Two", "active": false},
         {"name": "Three", "active": false}, {"name": "Four", "active": false}, {"name": "Five", "active": false}]},
      {"name": "Store", "components": [{"type": "Text"}]},
      {"name": "Body", "components": [{"type": "Text"}]},
      {"name": "Image", "components": [{"type": "RawImage"}]},
      {"name": "Button", "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]},
  {"name": "PromoPanel",
   "components": [{"type": "Ad_Manager", "fields": {
      "ads": ["/PromoPanel/Card1", "/PromoPanel/Card2"], "cancelBtn": "/PromoPanel/Cancel"}}],
   "children": [{"name": "Card1"}, {"name": "Card2", "active": false}, {"name": "Cancel"}]}
]})";

TEST_F(AdGameTest, AMenuSceneWithTheAdsLoadsAgainstItsContractAndTakesTheSettingsIdsByDefault) {
    // The scene names its components as text, so their types must be registered before loading.
    // The second call covers the RawImage and Text parts of the native panel.
    game::registerAdComponents(TypeRegistry::global());
    registerUiComponents(TypeRegistry::global());
    makeHub();
    SceneLoader loader(engine, KERB_SOURCE_DIR "/content");

    LoadResult r = loader.loadSceneText(kScene, "menu.json");

    // The message takes the first violation when there are no errors. It is evaluated only on
    // failure, when one of the two lists has an entry to take.
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? r.violations : r.errors).front().text();
    game::GoogleAds& google = *game::GoogleAds::Instance();
    // The scene leaves this id out, so the value comes from the settings. It does give rewardedId,
    // and there its own value stays in place of the settings' "google-rewarded".
    EXPECT_EQ(google.intrestitialId, "google-interstitial");
    EXPECT_EQ(google.rewardedId, "");
    EXPECT_TRUE(game::TavroAds::Instance()->testMode);
    EXPECT_EQ(game::FacebookAds::Instance()->FB_BannerID, "fb-banner");
    // The adapters' instances exist as soon as the scene is loaded, but this one does not until a
    // frame has run.
    EXPECT_EQ(game::NativeAdLoader::Instance().get(), nullptr) << "set on its first frame";

    // One frame for the components to start plus one second of latency: 1.25 s, or five frames.
    run(kStep + kLatency);
    EXPECT_TRUE(google.interstitial->IsLoaded());
    EXPECT_FALSE(google.rewardedAd);
    ASSERT_TRUE(game::NativeAdLoader::Instance());
    // The panel is inactive in the scene, so nothing has used the native ad yet and the flag stays
    // raised.
    EXPECT_TRUE(game::NativeAdLoader::Instance()->unifiedNativeAdLoaded) << "waits for the panel to be shown";
}

}  // namespace
}  // namespace kerb::test
