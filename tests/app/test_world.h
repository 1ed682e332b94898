#pragma once

namespace kerb {
class Engine;
}

namespace kerb::test {

// A small world built in code for the program's end-to-end tests, standing in for content/ where it
// has no scenes yet. Both builders fill the engine's current scene, so they serve as the builders of
// scenes 0 and 1.
//
// The gameplay scene: a 3 x 3 grid of junctions 100 m apart with two-lane streets (right-hand traffic)
// on flat ground, a building in every block, a river west of the town, a RoadGraph of the lanes and the
// turns allowed at the junctions, the level controller with its panels and their buttons on a canvas,
// the four buses, four passengers, and twelve levels: each a spawn point and two or three stops whose
// bays lie at the kerb; the last bay is tagged "final", or the level ends at a finish point on a lane.
// Level 7 opens with a bay behind the bus, in the opposite lane.
//
// The menu scene: the menu controller with every panel, and buttons for the reward panel, the main menu,
// the garage, the level list (with its lock overlays), the settings and the quit dialog.
void buildTestGameplayScene(Engine& engine);
void buildTestMenuScene(Engine& engine);

}  // namespace kerb::test
