#pragma once
#include <vector>

#include <glm/mat4x4.hpp>

#include "game/radar/radar_object.h"
#include "game/session/game_session.h"
#include "platform/core/behaviour.h"

namespace kerb::game {

// The radar panel: every frame it draws a dot for each registered object around the panel's centre,
// by the object's distance and bearing from the player's bus, the bus's heading pointing up. A dot
// beyond the panel's reach (its UiRect's smaller half-side, less the dot's own half-size) is held at the
// rim in its bearing. Objects register themselves through MakeRadarObject; the registry is class-wide and
// outlives scenes.
class MApRadar : public Behaviour<MApRadar> {
public:
    static constexpr const char* kType = "MApRadar";
    static void describe(Describe<MApRadar>& d);

    // The tracked vehicle; replaced every frame by the level controller's spawned bus.
    Handle<GameObject> playerPos;
    // The registry, in registration order (in the GameSession).
    static std::vector<RadarObject>& radarobjects() { return GameSession::current().radarobjects; }

    // A new entry for `owner` with its own copy of `image` as its dot (an owner may have several).
    static void RegisterRadarObjects(GameObject& owner, const Image& image);
    // Removes every entry of `owner` and destroys their dots.
    static void RemoveRadarObject(const GameObject& owner);

    void update() override;
    void DrawRadarDots();

private:
    float mapScale = 1.0f;  // interface units per world unit
    glm::mat4 panelToWorld{0.0f}, worldToPanel{1.0f};  // the panel's matrix last seen, and its inverse
};

}  // namespace kerb::game
