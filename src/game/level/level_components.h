#pragma once

namespace kerb {
class Settings;
class TypeRegistry;
}  // namespace kerb

namespace kerb::game {

// G_manager, LevelManager, Finishpoint, Water_collision, Barrier, Tunnel_camera, Energy_Bar.
void registerGameLevelComponents(TypeRegistry& registry);

// The level flow's share of the settings: outgoing links, the feedback e-mail, the fuel bar's drain time.
void useGameLevelSettings(const Settings& settings);

}  // namespace kerb::game
