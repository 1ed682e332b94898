#pragma once
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace kerb {

// Bullet's discrete dynamics world, told which kinematic bodies move in the next step.
//
// Bullet itself looks at every collision object of the world at each step (the static city included)
// for kinematic bodies to take their new poses from their motion states and to work out the velocity
// that takes them there. Here the physics world hands over the moves: only the bodies that move are
// visited, with the same arithmetic; a kinematic body not handed a move keeps its pose and velocity.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // `body` (kinematic, in this world) goes to `to` in the next step.
    void moveKinematic(btRigidBody& body, const btTransform& to) { moves_.push_back({&body, to}); }
    // Forgets a body's move (it leaves the world before the step).
    void dropMove(const btRigidBody& body);

protected:
    void saveKinematicState(btScalar step) override;

private:
    struct Move {
        btRigidBody* body;
        btTransform to;
    };
    std::vector<Move> moves_;
};

}  // namespace kerb
