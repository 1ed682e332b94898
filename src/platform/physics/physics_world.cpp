#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <tuple>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_grid.h"
#include "platform/physics/dynamics_world.h"
#include "platform/physics/exact_ray.h"
#include "platform/physics/pair_broadphase.h"
#include "platform/physics/physics_entries.h"
#include "platform/physics/sorted_bounds.h"
#include "platform/physics/trigger_book.h"
#include "platform/physics/wheel_set.h"

namespace kerb {
namespace {

glm::vec3 worldScale(const Transform& t) {
    glm::mat4 m = t.localToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// Where a body's centre of mass is in the world. Most bodies have it at their origin: turning a zero
// offset gives nothing to add.
inline glm::vec3 massCentre(glm::vec3 position, glm::quat rotation, glm::vec3 centerOfMass) {
    return centerOfMass == glm::vec3(0.0f) ? position : position + rotation * centerOfMass;
}

// The pose of a body in Bullet: the object's pose moved to the centre of mass.
btTransform bodyFrame(glm::vec3 position, glm::quat rotation, glm::vec3 centerOfMass) {
    return toBt(massCentre(position, rotation, centerOfMass), rotation);
}

// Bit for bit: the same rotation gives the same basis.
bool sameBits(glm::quat a, glm::quat b) {
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z) && bits(a.w) == bits(b.w);
}

// Whether a field differs from the value in effect (a NaN that stays NaN is no change).
bool changed(float now, float before) { return now != before && !(std::isnan(now) && std::isnan(before)); }

btTransform colliderFrame(const Collider& c) {
    const Transform& t = c.transform();
    return toBt(t.transformPoint(c.center), t.rotation());
}

}  // namespace

// Decides which pairs of collision objects Bullet keeps contacts for. Triggers never pair here: their
// overlaps are found after the step by the world's own queries.
class PhysicsWorld::LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const LayerMatrix& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return PairBroadphase::mayTouch(*a, *b) && layers_.meets(a->getUserIndex2(), b->getUserIndex2());
    }

private:
    const LayerMatrix& layers_;
};

// The closest hit that is solid, on a wanted layer and not part of the ignored body.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(uint32_t mask, const PhysicsWorld::BodyEntry* ignore) : mask_(mask), ignore_(ignore) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object->hasContactResponse()) return false;
        if (object->getUserIndex() == int(EntryKind::Body)) {
            // A body none of whose solids the ray may meet (a vehicle's room kept clear for traffic, to a
            // ray on the driving layers) is passed by before its shape is tested child by child.
            auto* body = static_cast<const PhysicsWorld::BodyEntry*>(object->getUserPointer());
            return body != ignore_ && std::ranges::any_of(body->solids, [&](const PhysicsWorld::ColliderEntry* e) { return wanted(e); });
        }
        return wanted(static_cast<const PhysicsWorld::ColliderEntry*>(object->getUserPointer()));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        PhysicsWorld::ColliderEntry* entry = nullptr;
        if (result.m_collisionObject->getUserIndex() == int(EntryKind::Body)) {
            auto* body = static_cast<const PhysicsWorld::BodyEntry*>(result.m_collisionObject->getUserPointer());
            int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            if (child >= 0 && child < int(body->solids.size())) entry = body->solids[size_t(child)];
        } else {
            entry = static_cast<PhysicsWorld::ColliderEntry*>(result.m_collisionObject->getUserPointer());
        }
        if (!wanted(entry)) return m_closestHitFraction;  // look on behind it
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hit = entry;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    PhysicsWorld::ColliderEntry* hit = nullptr;
    btVector3 normal{0, 0, 0};

private:
    bool wanted(const PhysicsWorld::ColliderEntry* entry) const {
        if (!entry || !((mask_ >> entry->layer) & 1u)) return false;
        const Collider* c = entry->collider.get();
        return c && c->isActiveAndEnabled();
    }
    uint32_t mask_;
    const PhysicsWorld::BodyEntry* ignore_;
};

// ---------------------------------------------------------------- the world

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<PairBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             configuration_.get())),
      filter_(std::make_unique<LayerFilter>(layers_)),
      wheels_(std::make_unique<WheelSet>(*this)),
      statics_(std::make_unique<ColliderGrid>()),
      movers_(std::make_unique<SortedBounds>()) {
    triggers_ = std::make_unique<TriggerBook>(engine, *world_, layers_, [this]() -> const SortedBounds& { return movers(); });
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(toBt(gravity_));
    // Only objects that are awake have their bounds updated at each step (see addOwnObject).
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine destroys every object before its systems, so this only matters for a world removed
    // early: unlink whatever is still enabled in it.
    for (auto& c : colliders_) {
        if (c->object) removeOwnObject(*c);
        if (Collider* col = c->collider.get()) col->entry_.value = nullptr, col->world_.value = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->body) world_->removeRigidBody(b->body.get());
        if (Rigidbody* rb = b->rigidbody.get()) rb->entry_.value = nullptr, rb->world_.value = nullptr;
    }
}

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    gravity_ = gravity;
    world_->setGravity(toBt(gravity));
    for (auto& b : bodies_)
        if (b->useGravity) b->body->setGravity(toBt(gravity));
}

void PhysicsWorld::setLayerMatrix(const LayerMatrix& layers) {
    if (layers == layers_) return;
    layers_ = layers;
    // Pairs Bullet already keeps were let through by the old matrix: have every object on its list
    // paired afresh. Each pair has a dynamic body in it, so the static colliders off the list need not.
    btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
    moversStale_ = true;
}

int PhysicsWorld::layerOf(const GameObject& object) const {
    int layer = object.layer();
    if (layer >= 0 && layer < LayerMatrix::kLayers) return layer;
    Log::warning("physics: " + object.path() + " has layer " + std::to_string(layer) +
              ", outside 0..31; its colliders use layer 0");
    return 0;
}

// ---------------------------------------------------------------- bodies

PhysicsWorld::BodyEntry* PhysicsWorld::bodyFor(const GameObject& object) const {
    for (const GameObject* at = &object; at; at = at->parent())
        if (Rigidbody* rb = at->getComponent<Rigidbody>(); rb && rb->entry_.value) return rb->entry_.value;
    return nullptr;
}

void PhysicsWorld::add(Rigidbody& rigidbody) {
    std::unique_ptr<BodyEntry> owned;
    if (spareBodies_.empty()) {
        owned = std::make_unique<BodyEntry>();
        owned->empty = std::make_unique<btEmptyShape>();
    } else {
        owned = std::move(spareBodies_.back());
        spareBodies_.pop_back();
    }
    BodyEntry& b = *owned;
    b.rigidbody = Handle<Rigidbody>(rigidbody);
    b.seq = nextSeq_++;
    b.layer = layerOf(rigidbody.gameObject());
    bodies_.push_back(std::move(owned));
    rigidbody.entry_.value = &b;
    rigidbody.world_.value = this;
    rebuild(b);

    // Colliders and wheels below that were enabled first (static so far, or on an outer body) join it.
    for (Collider* c : rigidbody.gameObject().getComponentsInChildren<Collider>())
        if (ColliderEntry* e = c->entry_.value; e && e->placed && e->body != &b && bodyFor(c->gameObject()) == &b) {
            detach(*e);
            attach(*e, &b);
        }
    for (WheelCollider* w : rigidbody.gameObject().getComponentsInChildren<WheelCollider>())
        if (WheelEntry* e = w->entry_.value; e && e->body != &b && bodyFor(w->gameObject()) == &b) {
            WheelSet::detach(*e);
            WheelSet::attach(*e, &b);
        }
}

void PhysicsWorld::remove(Rigidbody& rigidbody) {
    BodyEntry* b = rigidbody.entry_.value;
    if (!b) return;
    rigidbody.velocity_ = toGlm(b->body->getLinearVelocity());
    rigidbody.angularVelocity_ = toGlm(b->body->getAngularVelocity());
    world_->dropMove(*b->body);
    world_->removeRigidBody(b->body.get());
    moversStale_ = true;
    rigidbody.entry_.value = nullptr;
    rigidbody.world_.value = nullptr;
    std::vector<ColliderEntry*> solids = std::move(b->solids), triggers = std::move(b->triggers);
    std::vector<WheelEntry*> wheels = std::move(b->wheels);
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [b](const auto& p) { return p.get() == b; });
    std::unique_ptr<BodyEntry> spare = std::move(*it);
    bodies_.erase(it);
    if (spareBodies_.size() < kSpareBodies) {
        // Every field as a new record has it, but the memory of the Bullet body and the empty shape.
        std::unique_ptr<btRigidBody> body = std::move(spare->body);
        std::unique_ptr<btEmptyShape> empty = std::move(spare->empty);
        *spare = BodyEntry{};
        spare->body = std::move(body);
        spare->empty = std::move(empty);
        spare->reborn = true;
        spareBodies_.push_back(std::move(spare));
    }

    // What it carried falls back to an outer body or becomes static; parts on their way out (their
    // object is being destroyed or deactivated too) wait detached for their own removal.
    for (ColliderEntry* e : triggers) {
        world_->removeCollisionObject(e->object.get());
        e->object.reset();
    }
    for (auto* list : {&solids, &triggers})
        for (ColliderEntry* e : *list) {
            e->body = nullptr;
            e->child = -1;
            Collider& c = *e->collider;
            if (c.isActiveAndEnabled()) attach(*e, bodyFor(c.gameObject()));
        }
    for (WheelEntry* e : wheels) {
        e->body = nullptr;
        if (WheelCollider* w = e->wheel.get(); w && w->isActiveAndEnabled()) WheelSet::attach(*e, bodyFor(w->gameObject()));
    }
}

void PhysicsWorld::rebuild(BodyEntry& b) {
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.transform();
    const bool fresh = !b.body || b.reborn;
    btVector3 velocity = fresh ? toBt(rb.velocity_) : b.body->getLinearVelocity();
    btVector3 spin = fresh ? toBt(rb.angularVelocity_) : b.body->getAngularVelocity();
    if (!fresh) world_->removeRigidBody(b.body.get());

    b.requestedType = b.type = rb.bodyType;
    if (b.type < Rigidbody::Dynamic || b.type > Rigidbody::Static) {
        Log::warning("physics: Rigidbody on " + rb.gameObject().path() + " has body type " + std::to_string(b.type) +
                  "; it is simulated as dynamic");
        b.type = Rigidbody::Dynamic;
    }
    b.mass = rb.mass;
    b.centerOfMass = rb.centerOfMass;
    float mass = 0.0f;
    if (b.type == Rigidbody::Dynamic) {
        mass = rb.mass;
        if (!(mass > 0.0f)) {
            Log::warning("physics: Rigidbody on " + rb.gameObject().path() + " has mass " + std::to_string(rb.mass) +
                      "; it is simulated with mass 1");
            mass = 1.0f;
        }
    }

    btTransform frame = bodyFrame(t.position(), t.rotation(), b.centerOfMass);
    btTransform toBody = frame.inverse();
    b.compound = std::make_unique<btCompoundShape>(false);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        b.solids[i]->child = int(i);
        b.compound->addChildShape(toBody * colliderFrame(*b.solids[i]->collider), b.solids[i]->shape.shape.get());
    }
    for (ColliderEntry* e : b.triggers) e->bodyLocal = toBody * colliderFrame(*e->collider);
    btCollisionShape* shape = b.solids.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : b.compound.get();

    // The compound's inertia is that of its bounding box, a fair guess for vehicles and crates.
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) {
        if (b.solids.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        if (b.reborn) {
            b.body->~btRigidBody();
            new (b.body.get()) btRigidBody(info);
            b.reborn = false;
        } else {
            b.body = std::make_unique<btRigidBody>(info);
        }
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.type == Rigidbody::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.type == Rigidbody::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setWorldTransform(frame);
    body.setInterpolationWorldTransform(frame);
    body.updateInertiaTensor();
    body.setUserPointer(&b);
    body.setUserIndex(int(EntryKind::Body));
    body.setUserIndex2(b.layer);
    bool awake = b.type == Rigidbody::Kinematic || !b.wheels.empty();
    body.forceActivationState(awake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (b.type == Rigidbody::Kinematic)
        world_->addKinematicBody(body);
    else
        world_->addRigidBody(&body);
    moversStale_ = true;

    b.drag = b.angularDrag = -1.0f;  // have every field applied again
    b.useGravity = !rb.useGravity;
    b.constraints = -1;
    readFields(b, rb);
    if (b.type == Rigidbody::Dynamic) {
        body.setLinearVelocity(velocity * body.getLinearFactor());
        body.setAngularVelocity(spin * body.getAngularFactor());
    }
    b.placedPosition = t.position();
    b.placedRotation = t.rotation();
    placeBodyTriggers(b);
}

void PhysicsWorld::readFields(BodyEntry& b, Rigidbody& rb) {
    // Only compares, as nothing changes at most steps: whatever did is applied out of line.
    if (int layer = rb.gameObject().layer(); layer != b.layer && layer >= 0 && layer < LayerMatrix::kLayers)
        applyLayer(b, layer);
    if (rb.bodyType != b.requestedType || changed(rb.mass, b.mass) || rb.centerOfMass != b.centerOfMass) {
        rebuild(b);
        return;
    }
    if (changed(rb.drag, b.drag) || changed(rb.angularDrag, b.angularDrag)) applyDrag(b);
    if (rb.useGravity != b.useGravity) applyGravity(b);
    if (rb.constraints != b.constraints) applyConstraints(b);
}

void PhysicsWorld::applyLayer(BodyEntry& b, int layer) {
    b.layer = layer;
    b.body->setUserIndex2(layer);
    world_->refreshBroadphaseProxy(b.body.get());
    moversStale_ = true;
}

void PhysicsWorld::applyDrag(BodyEntry& b) {
    const Rigidbody& rb = *b.rigidbody;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.body->setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)), 1.0f - std::exp(-std::max(0.0f, rb.angularDrag)));
}

void PhysicsWorld::applyGravity(BodyEntry& b) {
    btRigidBody& body = *b.body;
    b.useGravity = b.rigidbody->useGravity;
    int flags = body.getFlags();
    body.setFlags(b.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
}

void PhysicsWorld::applyConstraints(BodyEntry& b) {
    b.constraints = b.rigidbody->constraints;
    int c = b.constraints;
    auto free = [c](int flag) { return (c & flag) ? 0.0f : 1.0f; };
    btVector3 linear(free(Rigidbody::FreezePositionX), free(Rigidbody::FreezePositionY), free(Rigidbody::FreezePositionZ));
    btVector3 angular(free(Rigidbody::FreezeRotationX), free(Rigidbody::FreezeRotationY), free(Rigidbody::FreezeRotationZ));
    btRigidBody& body = *b.body;
    // The factors scale every force and impulse as it is applied; what the body already moves by on a
    // frozen axis goes, and so do the forces gathered for this step before the change.
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    btVector3 force = body.getTotalForce(), torque = body.getTotalTorque();
    body.clearForces();
    body.applyCentralForce(force);
    body.applyTorque(torque);
    body.activate(true);
}

void PhysicsWorld::placeBodyTriggers(BodyEntry& b) {
    if (!b.triggers.empty()) moversStale_ = true;
    for (ColliderEntry* e : b.triggers) {
        e->object->setWorldTransform(b.body->getWorldTransform() * e->bodyLocal);
        world_->updateSingleAabb(e->object.get());
    }
}

// ---------------------------------------------------------------- colliders and wheels

void PhysicsWorld::add(Collider& collider) {
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *owned;
    e.collider = Handle<Collider>(collider);
    e.seq = nextSeq_++;
    e.index = colliders_.size();
    colliders_.push_back(std::move(owned));
    pending_.push_back(&e);
    collider.entry_.value = &e;
    collider.world_.value = this;
}

void PhysicsWorld::placePending() {
    std::vector<ColliderEntry*> due = std::exchange(pending_, {});
    for (ColliderEntry* e : due) {
        Collider& c = *e->collider;
        e->layer = layerOf(c.gameObject());
        e->trigger = c.isTrigger;
        e->placed = true;
        if (e->trigger) triggers_->add(*e);
        attach(*e, bodyFor(c.gameObject()));
    }
}

void PhysicsWorld::remove(Collider& collider) {
    ColliderEntry* e = collider.entry_.value;
    if (!e) return;
    triggers_->remove(*e);
    detach(*e);
    std::erase(pending_, e);
    collider.entry_.value = nullptr;
    collider.world_.value = nullptr;
    size_t i = e->index;
    std::swap(colliders_[i], colliders_.back());
    colliders_[i]->index = i;
    colliders_.pop_back();
}

void PhysicsWorld::attach(ColliderEntry& e, BodyEntry* body) {
    Collider& c = *e.collider;
    if (body && !c.canMove()) {
        Log::warning("physics: " + std::string(c.typeName()) + " on " + c.gameObject().path() +
                  " is static only and cannot move with a Rigidbody; it is left out");
        return;
    }
    e.shape = c.makeShape(worldScale(c.transform()));
    if (!e.shape.shape) return;  // nothing to collide with (an empty mesh, reported by the collider)
    e.body = body;
    if (body && !e.trigger) {
        body->solids.push_back(&e);
        rebuild(*body);
        return;
    }
    addOwnObject(e);
    if (body) {
        body->triggers.push_back(&e);
        e.bodyLocal = body->body->getWorldTransform().inverse() * colliderFrame(c);
    }
}

void PhysicsWorld::detach(ColliderEntry& e) {
    if (e.object) {
        if (!e.body && !e.trigger) statics_->remove(*e.object);
        removeOwnObject(e);
        moversStale_ = true;
        e.object.reset();
    }
    if (BodyEntry* b = e.body) {
        e.body = nullptr;
        if (e.trigger) {
            std::erase(b->triggers, &e);
        } else {
            std::erase(b->solids, &e);
            e.child = -1;
            rebuild(*b);
        }
    }
}

void PhysicsWorld::addOwnObject(ColliderEntry& e) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(e.shape.shape.get());
    object->setWorldTransform(colliderFrame(*e.collider));
    int flags = e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setUserPointer(&e);
    object->setUserIndex(int(EntryKind::Collider));
    object->setUserIndex2(e.layer);
    // A static collider never moves: asleep and off Bullet's list of objects (see DynamicsWorld), it is
    // left alone at every step and still collides with whatever is awake.
    if (e.body)
        world_->addCollisionObject(object.get());
    else
        world_->addFixedObject(*object);
    if (!e.body && !e.trigger)
        statics_->add(*object, object->getBroadphaseHandle()->m_aabbMin, object->getBroadphaseHandle()->m_aabbMax);
    moversStale_ = true;
    e.object = std::move(object);
}

void PhysicsWorld::removeOwnObject(ColliderEntry& e) {
    if (e.body)
        world_->removeCollisionObject(e.object.get());
    else
        world_->removeFixedObject(*e.object);
}

void PhysicsWorld::add(WheelCollider& wheel) {
    wheel.world_.value = this;
    wheels_->add(wheel, bodyFor(wheel.gameObject()));
}

void PhysicsWorld::remove(WheelCollider& wheel) { wheels_->remove(wheel); }

// ---------------------------------------------------------------- the step

void PhysicsWorld::physicsStep(float step) {
    ++stepCount_;
    placePending();
    syncBodies();
    for (auto& b : bodies_) wheels_->step(*b, step);
    world_->stepSimulation(step, 0);  // no substeps: exactly one Bullet step of `step`
    moversStale_ = true;
    writeBack();
    wheels_->poseVisuals();
    triggers_->dispatchAfterStep();
}

void PhysicsWorld::beforeDestruction() { triggers_->dispatchDepartures(); }

void PhysicsWorld::syncBodies() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyEntry& b = *bodies_[i];
        Rigidbody& rb = *b.rigidbody;
        readFields(b, rb);
        const Transform& t = rb.transform();
        glm::vec3 position = t.position();
        glm::quat rotation = t.rotation();
        const bool moved = position != b.placedPosition || rotation != b.placedRotation;
        if (b.type == Rigidbody::Kinematic) {
            if (moved) {
                // There during the step, with the velocity to get there. Its pose in Bullet is the one
                // worked out from where it was placed last, so one that did not turn keeps its basis.
                if (sameBits(rotation, b.placedRotation))
                    world_->moveKinematic(*b.body, btTransform(b.body->getWorldTransform().getBasis(),
                                                               toBt(massCentre(position, rotation, b.centerOfMass))));
                else
                    world_->moveKinematic(*b.body, bodyFrame(position, rotation, b.centerOfMass));
                b.placedPosition = position;
                b.placedRotation = rotation;
            } else {
                // Standing still: no velocity, as Bullet's own sum from a pose to itself gives.
                b.body->setLinearVelocity(btVector3(0, 0, 0));
                b.body->setAngularVelocity(btVector3(0, 0, 0));
                b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
                b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
            }
        } else if (moved) {
            btTransform frame = bodyFrame(position, rotation, b.centerOfMass);
            b.body->setWorldTransform(frame);
            b.body->setInterpolationWorldTransform(frame);
            world_->updateSingleAabb(b.body.get());
            moversStale_ = true;
            b.body->activate(true);
            b.placedPosition = position;
            b.placedRotation = rotation;
            placeBodyTriggers(b);
        }
    }
}

void PhysicsWorld::writeBack() {
    for (auto& owned : bodies_) {
        BodyEntry& b = *owned;
        if (b.type == Rigidbody::Static) continue;
        if (b.type == Rigidbody::Dynamic && b.rigidbody->isFrozen()) {
            // Held exactly where it stands: Bullet's step would still round its pose a little each time.
            b.body->setWorldTransform(bodyFrame(b.placedPosition, b.placedRotation, b.centerOfMass));
        } else if (b.type == Rigidbody::Dynamic) {
            const btTransform& frame = b.body->getWorldTransform();
            glm::quat rotation = toGlm(frame.getRotation());
            Transform& t = b.rigidbody->transform();
            t.setPositionAndRotation(toGlm(frame.getOrigin()) - rotation * b.centerOfMass, rotation);
            b.placedPosition = t.position();
            b.placedRotation = t.rotation();
        }
        if (!b.triggers.empty()) placeBodyTriggers(b);  // few bodies carry any
    }
}

// ---------------------------------------------------------------- rays

const SortedBounds& PhysicsWorld::movers() const {
    if (moversStale_) {
        auto boundsOf = [](const btCollisionObject& object, btVector3& lo, btVector3& hi) {
            const btDbvtVolume& bounds = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle())->leaf->volume;
            lo = bounds.Mins(), hi = bounds.Maxs();
        };
        std::vector<btCollisionObject*>& now = moverScratch_;
        now.clear();
        for (const auto& b : bodies_) {
            now.push_back(b->body.get());
            if (b->moves())
                for (ColliderEntry* e : b->triggers) now.push_back(e->object.get());
        }
        // At most steps the same bodies only moved: their bounds are read again in place.
        if (now != moverObjects_ || !movers_->refresh(boundsOf)) {
            movers_->clear();
            for (btCollisionObject* object : now) {
                btVector3 lo, hi;
                boundsOf(*object, lo, hi);
                movers_->add(*object, lo, hi);
            }
            movers_->sort();
            std::swap(moverObjects_, moverScratch_);
        }
        moversStale_ = false;
    }
    return *movers_;
}

// Flattened: the grid's and the sorted bounds' walks and their callbacks are inlined into the ray, not
// calls for each thing it passes. Without fused multiply-adds the sums come out the same.
[[gnu::flatten]] std::optional<PhysicsWorld::Contact> PhysicsWorld::castRay(glm::vec3 origin, glm::vec3 direction,
                                                                            float maxDistance, uint32_t layerMask,
                                                                            const BodyEntry* ignore,
                                                                            const Nearby* among) const {
    float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return std::nullopt;
    // Nothing gathered near: nothing to meet (most of the tail swing's rays, up in the air beside the bus).
    if (among && among->searched_ && among->leaves_.empty()) return std::nullopt;
    glm::vec3 end = origin + direction / length * maxDistance;
    btVector3 from = toBt(origin), to = toBt(end);
    auto contact = [&](const RayCallback& callback) -> std::optional<Contact> {
        if (!callback.hit) return std::nullopt;
        Contact c;
        c.collider = callback.hit;
        c.distance = callback.m_closestHitFraction * maxDistance;
        c.point = origin + (end - origin) * callback.m_closestHitFraction;
        c.normal = glm::normalize(toGlm(callback.normal));
        return c;
    };
    RayCallback near(layerMask, ignore);
    ExactRay ray(from, to, near);
    bool searched = among && among->searched_;
    if (searched) {
        for (const btBroadphaseProxy* leaf : among->leaves_) ray.offer(*leaf);
    } else {
        // The static colliders near the ray from their grid and the bodies from their sorted bounds, each
        // when the ray reaches its leaf in Bullet's tree: the same candidates as Bullet's own walk finds.
        searched = statics_->forEachNear(from, to, [&](btCollisionObject& object, const btVector3& lo, const btVector3& hi) {
            if (ray.reaches(lo, hi)) ray.offer(object);
        }) && movers().forEachNear(from, to, [&](btCollisionObject& object, const btVector3& lo, const btVector3& hi) {
            if (object.getUserIndex() == int(EntryKind::Body) && ray.reaches(lo, hi)) ray.offer(object);
        });
    }
    if (searched && ray.settled()) return contact(near);
    // Of things met at the very same distance Bullet's walk names the first it reaches: what was
    // gathered is tested again in that order, or else the walk itself is asked.
    RayCallback walked(layerMask, ignore);
    if (searched && among)
        ExactRay::test(among->leaves_, from, to, walked);
    else
        ExactRay::test(*world_, from, to, walked);
    return contact(walked);
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            uint32_t layerMask, const Rigidbody* ignore) {
    placePending();
    return hitOf(castRay(origin, direction, maxDistance, layerMask, ignore ? ignore->entry_.value : nullptr));
}

void PhysicsWorld::gather(glm::vec3 low, glm::vec3 high, uint32_t layerMask, const Rigidbody* ignore, Nearby& out) {
    placePending();  // as a ray would: what was enabled since the last step is placed first
    gatherLeaves(low, high, layerMask, ignore ? ignore->entry_.value : nullptr, out);
    out.layerMask_ = layerMask;
    out.ignore_ = ignore;
}

// Flattened, as castRay is: the box's walks of the grid and the sorted bounds are inlined.
[[gnu::flatten]] void PhysicsWorld::gatherLeaves(glm::vec3 low, glm::vec3 high, uint32_t layerMask,
                                                 const BodyEntry* ignore, Nearby& out) const {
    out.leaves_.clear();
    RayCallback filter(layerMask, ignore);
    auto keep = [&](btCollisionObject& object) {
        if (filter.needsCollision(object.getBroadphaseHandle())) out.leaves_.push_back(object.getBroadphaseHandle());
    };
    // The grid and the sorted bounds pad the box as they pad a ray's: a ray's end, worked out from its
    // direction and length, may round a little outside the box.
    const btVector3 lo = toBt(low), hi = toBt(high);
    out.searched_ = statics_->forEachInBox(lo, hi, [&](btCollisionObject& object, const btVector3&, const btVector3&) {
        keep(object);
    }) && movers().forEachNear(lo, hi, [&](btCollisionObject& object, const btVector3&, const btVector3&) {
        if (object.getUserIndex() == int(EntryKind::Body)) keep(object);
    });
}

std::optional<RayHit> PhysicsWorld::raycast(const Nearby& among, glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance) {
    const Rigidbody* ignore = among.ignore_;
    return hitOf(castRay(origin, direction, maxDistance, among.layerMask_, ignore ? ignore->entry_.value : nullptr, &among));
}

std::optional<RayHit> PhysicsWorld::hitOf(const std::optional<Contact>& c) const {
    if (!c) return std::nullopt;
    Collider& collider = *c->collider->collider;
    RayHit hit;
    hit.collider = Handle<Collider>(collider);
    hit.object = Handle<GameObject>(collider.gameObject());
    hit.tag = collider.gameObject().tag();
    hit.point = c->point;
    hit.normal = c->normal;
    hit.distance = c->distance;
    return hit;
}

}  // namespace kerb
