#pragma once
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"

namespace kerb::game {

// Spins a pickup about its own vertical axis: the target turns 2 degrees every frame and the object
// eases toward it by 2 x `smooth` x the frame's scaled step, so it lags behind and stands still while
// time is stopped.
class Rotate_coin : public Behaviour<Rotate_coin> {
public:
    static constexpr const char* kType = "Rotate_coin";
    static void describe(Describe<Rotate_coin>& d);

    float smooth = 1.0f;

    void start() override;
    void update() override;

private:
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace kerb::game
