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
//
// Bullet works out the bounds of every object awake at each step. Those of a kinematic compound (a car
// and the room round it) are worked out here with Bullet's own sums, the part that depends on the
// basis alone kept while the basis stays the same: traffic does not turn at most steps.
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
    void updateAabbs() override;

private:
    struct Move {
        btRigidBody* body;
        btTransform to;
    };
    std::vector<Move> moves_;
    std::vector<btRigidBody*> kinematics_;

    // Of a kinematic compound in a basis: its shape's centre turned by the basis, and how far the shape
    // reaches along each world axis.
    struct Turned {
        const btCollisionObject* object = nullptr;
        int proxy = -1;  // the proxy's unique id: a body given a new shape is placed anew, with a new proxy
        btMatrix3x3 basis;
        btVector3 centre, reach;
    };
    // The bounds btCollisionWorld::updateSingleAabb gives a kinematic compound, with `kept` for its
    // basis; false for any other object.
    static bool compoundBounds(const btCollisionObject& object, Turned& kept, btVector3& lo, btVector3& hi);
    // Works out `kept` for a kinematic compound in the basis it has now.
    static void turn(const btCollisionObject& object, Turned& kept);
    std::vector<Turned> turned_;  // by place on the list of collision objects
};

}  // namespace kerb
