#pragma once
#include <vector>

#include "worldgen/ui_kit.h"

namespace kerb {
class Image;
class Text;
}  // namespace kerb

namespace kerb::worldgen {

// The gameplay scene's interface on one canvas: the objectives panel, the in-play overlay (clock,
// stop count, coins, fuel, speed and gear, pause, camera view, radar, minimap, the on-screen driving
// controls and the gear button),
// the control choice panel, the parking gauge "ParkingImage" in its frame, the parking cue, the stop's
// score card, the pause, level-complete, level-failed
// and rate-us panels, the fade image and the loading overlay. Every control calls the level controller
// on `manager`, or the chase camera on `camera`, through its on-click list.
struct GameplayInterface {
    GameObject* canvas = nullptr;
    GameObject *objectives = nullptr, *gamePlay = nullptr, *controlSelection = nullptr, *pausePanel = nullptr,
               *completePanel = nullptr, *failedPanel = nullptr, *rateUsPanel = nullptr, *loading = nullptr,
               *drivingControls = nullptr, *gearButton = nullptr, *radar = nullptr, *fuelBar = nullptr,
               *gaugeFrame = nullptr, *gaugeLabels = nullptr, *cuePanel = nullptr, *scoreCard = nullptr,
               *subtitlePanel = nullptr;
    std::vector<GameObject*> stars;
    Text *timer = nullptr, *coins = nullptr, *introText = nullptr, *failedReason = nullptr, *gaugePercent = nullptr,
         *cue = nullptr, *cardTitle = nullptr, *cardStars = nullptr, *cardDetails = nullptr, *levelStars = nullptr,
         *levelSummary = nullptr, *subtitleText = nullptr;
    Image *parkingGauge = nullptr, *fade = nullptr;
};

GameplayInterface buildGameplayInterface(UiKit& ui, GameObject& manager, GameObject& camera);

}  // namespace kerb::worldgen
