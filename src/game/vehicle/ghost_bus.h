#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb {
class Engine;
class GameObject;
}  // namespace kerb

namespace kerb::game {

// A recorded run's bus driving the level beside the player's: a see-through copy of the bus's look
// (only its renderers, so it has no body and meets nothing) that follows `track`, the recorded bus's
// pose every kTrackStep seconds of level time. Level time is scaled time, so the ghost waits behind the
// objectives panel and while the game is paused, as the recorded bus did. At the track's end it goes.
class GhostBus : public Behaviour<GhostBus> {
public:
    static constexpr const char* kType = "GhostBus";
    static constexpr float kTrackStep = 0.1f;
    // Pale blue, lit from within and half see-through: it reads as a ghost against the grey road and
    // never hides the road or the player's bus.
    static constexpr Color kTint{0.75f, 0.9f, 1.0f, 0.4f};
    static constexpr Color kGlow{0.25f, 0.4f, 0.6f, 1.0f};

    struct Pose {
        glm::vec3 position{0.0f};
        float yaw = 0.0f;  // degrees
        bool operator==(const Pose&) const = default;
    };
    std::vector<Pose> track;

    // The ghost of `bus` on `track`, `levelSeconds` into it: an object named "Ghost" at the scene's root.
    static GameObject& make(Engine& engine, const GameObject& bus, std::vector<Pose> track, double levelSeconds);
    // Where the ghost stands `seconds` of level time into its track (the last pose past the end).
    static Pose at(const std::vector<Pose>& track, double seconds);

    void update() override;

private:
    void place();

    double elapsed_ = 0.0;
};

}  // namespace kerb::game
