#pragma once
#include "game/session/game_session.h"
#include "platform/core/behaviour.h"

namespace kerb {
class Slider;
}

namespace kerb::game {

// The fuel bar: drains with scaled time and, once empty, stops the game on the level-failed panel
// (time scale 0) unless the level is being completed.
class Energy_Bar : public Behaviour<Energy_Bar> {
public:
    static constexpr const char* kType = "Energy_Bar";
    static void describe(Describe<Energy_Bar>& d);

    // Scaled seconds in which one unit of the bar drains; set from the settings when the game starts.
    // 0 (or less) means the bar does not drain.
    static float& energybartimer() { return GameSession::current().energybartimer; }

    Handle<Slider> energybar;
    Handle<GameObject> levelfailed;
    Handle<GameObject> gameplay;
    Handle<GameObject> chase_canvas;

    void update() override;
};

}  // namespace kerb::game
