#pragma once
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb::game {

// Pins its object (the minimap camera) at a fixed world offset from the player's bus, after every
// frame's updates so that it shows where the bus ended the frame. It never turns its object. The scene
// keeps it disabled; the level controller enables it once the bus is spawned.
class followCar : public Behaviour<followCar> {
public:
    static constexpr const char* kType = "followCar";
    static void describe(Describe<followCar>& d);

    glm::vec3 offset{0.0f, 7.5f, 0.0f};

    void start() override;
    void lateUpdate() override;

private:
    Handle<GameObject> target;  // the object tagged "Player"
};

}  // namespace kerb::game
