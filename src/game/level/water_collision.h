#pragma once
#include "game/session/game_session.h"
#include "platform/core/behaviour.h"

namespace kerb {
class AudioSource;
}

namespace kerb::game {

// A water trigger: whatever enters it plays the splash and signals the level controller that the level
// is failed.
class Water_collision : public Behaviour<Water_collision> {
public:
    static constexpr const char* kType = "Water_collision";
    static void describe(Describe<Water_collision>& d);

    // The splash, shared by every water trigger: the last one to run stores its own source.
    static Handle<AudioSource>& playsound() { return GameSession::current().playsound; }

    void start() override;
    void onTriggerEnter(Component& other) override;
};

}  // namespace kerb::game
