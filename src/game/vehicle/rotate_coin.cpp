/*
 * Eases the object's rotation toward a target that runs ahead of it; start takes the placed
 * rotation as that target.
 */
#include "platform/core/transform.h"
#include "game/vehicle/rotate_coin.h"

#include "platform/core/engine.h"

namespace kerb::game {

void Rotate_coin::describe(Describe<Rotate_coin>& d) { d.field("smooth", &Rotate_coin::smooth); }

void Rotate_coin::start() { targetRotation = transform().rotation(); }

void Rotate_coin::update() {
    // Multiplying on the right turns the target about its own Y axis.
    targetRotation = targetRotation * glm::angleAxis(glm::radians(2.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    transform().setRotation(
        Transform::lerpRotation(transform().rotation(), targetRotation, 2.0f * smooth * engine().clock().deltaTime()));
}

}  // namespace kerb::game
