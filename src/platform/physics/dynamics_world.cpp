#include "platform/physics/dynamics_world.h"

#include <algorithm>

namespace kerb {

void DynamicsWorld::dropMove(const btRigidBody& body) {
    std::erase_if(moves_, [&](const Move& m) { return m.body == &body; });
}

void DynamicsWorld::saveKinematicState(btScalar step) {
    for (const Move& m : moves_) {
        // Bullet's own: the velocity from the pose of the last step to the new one, over the step.
        m.body->setWorldTransform(m.to);
        m.body->saveKinematicState(step);
    }
    moves_.clear();
}

}  // namespace kerb
