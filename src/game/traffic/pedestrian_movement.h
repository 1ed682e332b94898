#pragma once
#include "platform/core/behaviour.h"

namespace kerb::game {

// Walks its figure straight ahead by a fixed step every frame, whatever the frame rate or time scale.
class Pedestrian_movement : public Behaviour<Pedestrian_movement> {
public:
    static constexpr const char* kType = "Pedestrian_movement";
    static constexpr float kStep = 0.015f;

    void update() override;
};

}  // namespace kerb::game
