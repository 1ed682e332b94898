#pragma once
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace kerb {

// Bullet's discrete dynamics world, told which kinematic bodies move in the next step, and with the
// static colliders in its broadphase only.
//
// Bullet itself looks at every collision object of the world at each step (the static city included)
// for kinematic bodies to take their new poses from their motion states and to work out the velocity
// that takes them there. Here the physics world hands over the moves: only the bodies that move are
// visited, with the same arithmetic; a kinematic body not handed a move keeps its pose and velocity.
//
// Bullet's list of collision objects is walked whole several times a step (bounds, islands); a static
// collider, never moved and never part of an island, is met through the broadphase alone, so it is
// kept off that list. Likewise its list of bodies to integrate, walked some six times a step, holds
// the dynamic bodies only: for a kinematic body each of those walks does nothing.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // `body` (kinematic, in this world) goes to `to` in the next step.
    void moveKinematic(btRigidBody& body, const btTransform& to) { moves_.push_back({&body, to}); }
    // Forgets a body's move (it leaves the world before the step).
    void dropMove(const btRigidBody& body);

    // A kinematic body, placed as addRigidBody places it but off the list of bodies to integrate;
    // removed with removeRigidBody.
    void addKinematicBody(btRigidBody& body);
    void removeRigidBody(btRigidBody* body) override;
    void clearForces() override;

    // A static collision object, asleep, in the broadphase (pairs, rays, bound searches) but not on
    // the list of collision objects; removed with removeFixedObject.
    void addFixedObject(btCollisionObject& object);
    void removeFixedObject(btCollisionObject& object);

protected:
    void saveKinematicState(btScalar step) override;

private:
    struct Move {
        btRigidBody* body;
        btTransform to;
    };
    std::vector<Move> moves_;
    std::vector<btRigidBody*> kinematics_;
};

}  // namespace kerb
