#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/exact_ray.h"
#include "platform/physics/physics_entries.h"
#include "platform/physics/wheel_solver.h"

namespace kerb {
namespace {

enum NoticeKind { Enter = 0, Stay = 1, Leave = 2 };
constexpr const char* kNoticeNames[] = {"trigger enter", "trigger stay", "trigger leave"};

glm::vec3 worldScale(const Transform& t) {
    glm::mat4 m = t.localToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// The pose of a body in Bullet: the object's pose moved to the centre of mass.
btTransform bodyFrame(glm::vec3 position, glm::quat rotation, glm::vec3 centerOfMass) {
    return toBt(position + rotation * centerOfMass, rotation);
}

// Whether a field differs from the value in effect (a NaN that stays NaN is no change).
bool changed(float now, float before) { return now != before && !(std::isnan(now) && std::isnan(before)); }

btTransform colliderFrame(const Collider& c) {
    const Transform& t = c.transform();
    return toBt(t.transformPoint(c.center), t.rotation());
}

// Which compound children of `other` (or whether `other` at all) the trigger's shape intersects.
struct OverlapTest : btCollisionWorld::ContactResultCallback {
    explicit OverlapTest(const btCollisionObject* o) : other(o) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper*, int, int indexB) override {
        if (point.getDistance() >= 0.0f) return 0.0f;
        touching = true;
        int child = a->getCollisionObject() == other ? indexA : indexB;
        if (child >= 0 && std::find(children.begin(), children.end(), child) == children.end())
            children.push_back(child);
        return 0.0f;
    }
    const btCollisionObject* other;
    bool touching = false;
    std::vector<int> children;
};

struct Gather : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*> found;
};

}  // namespace

struct PhysicsWorld::Pair {
    uint64_t triggerSeq = 0, otherSeq = 0;
    Handle<Collider> trigger, other;
    auto key() const { return std::tie(triggerSeq, otherSeq); }
};

struct PhysicsWorld::Notice {
    int kind = Enter;
    Handle<Collider> trigger, other;
};

struct PhysicsWorld::Contact {
    ColliderEntry* collider = nullptr;
    glm::vec3 point{0.0f}, normal{0.0f};
    float distance = 0.0f;
};

// Decides which pairs of collision objects Bullet keeps contacts for. Triggers never pair here: their
// overlaps are found after the step by the world's own queries.
class PhysicsWorld::LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const LayerMatrix& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return layers_.meets(a->getUserIndex2(), b->getUserIndex2());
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
        if (object->getUserIndex() == int(EntryKind::Body)) return object->getUserPointer() != ignore_;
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
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      filter_(std::make_unique<LayerFilter>(layers_)) {
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(toBt(gravity_));
    // Only objects that are awake have their bounds updated at each step (see addOwnObject).
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine destroys every object before its systems, so this only matters for a world removed
    // early: unlink whatever is still enabled in it.
    for (auto& c : colliders_) {
        if (c->object) world_->removeCollisionObject(c->object.get());
        if (Collider* col = c->collider.get()) col->entry_.value = nullptr, col->world_.value = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->body) world_->removeRigidBody(b->body.get());
        if (Rigidbody* rb = b->rigidbody.get()) rb->entry_.value = nullptr, rb->world_.value = nullptr;
    }
    for (auto& w : wheels_)
        if (WheelCollider* wc = w->wheel.get()) wc->entry_.value = nullptr, wc->world_.value = nullptr;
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
    // Pairs Bullet already keeps were let through by the old matrix: have every object paired afresh.
    btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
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
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& b = *owned;
    b.rigidbody = Handle<Rigidbody>(rigidbody);
    b.seq = nextSeq_++;
    b.layer = layerOf(rigidbody.gameObject());
    b.empty = std::make_unique<btEmptyShape>();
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
            detach(*e);
            attach(*e, &b);
        }
}

void PhysicsWorld::remove(Rigidbody& rigidbody) {
    BodyEntry* b = rigidbody.entry_.value;
    if (!b) return;
    rigidbody.velocity_ = toGlm(b->body->getLinearVelocity());
    rigidbody.angularVelocity_ = toGlm(b->body->getAngularVelocity());
    world_->removeRigidBody(b->body.get());
    rigidbody.entry_.value = nullptr;
    rigidbody.world_.value = nullptr;
    std::vector<ColliderEntry*> solids = std::move(b->solids), triggers = std::move(b->triggers);
    std::vector<WheelEntry*> wheels = std::move(b->wheels);
    std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });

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
        if (WheelCollider* w = e->wheel.get(); w && w->isActiveAndEnabled()) attach(*e, bodyFor(w->gameObject()));
    }
}

void PhysicsWorld::rebuild(BodyEntry& b) {
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.transform();
    btVector3 velocity = b.body ? b.body->getLinearVelocity() : toBt(rb.velocity_);
    btVector3 spin = b.body ? b.body->getAngularVelocity() : toBt(rb.angularVelocity_);
    if (b.body) world_->removeRigidBody(b.body.get());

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
    if (!b.body) {
        b.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.type == Rigidbody::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.type == Rigidbody::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (b.type == Rigidbody::Kinematic) {
        b.motion = std::make_unique<btDefaultMotionState>(frame);
        body.setMotionState(b.motion.get());
    } else {
        body.setMotionState(nullptr);
        b.motion.reset();
    }
    body.setWorldTransform(frame);
    body.setInterpolationWorldTransform(frame);
    body.updateInertiaTensor();
    body.setUserPointer(&b);
    body.setUserIndex(int(EntryKind::Body));
    body.setUserIndex2(b.layer);
    bool awake = b.type == Rigidbody::Kinematic || !b.wheels.empty();
    body.forceActivationState(awake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    world_->addRigidBody(&body);

    b.drag = b.angularDrag = -1.0f;  // have every field applied again
    b.useGravity = !rb.useGravity;
    b.constraints = -1;
    readFields(b);
    if (b.type == Rigidbody::Dynamic) {
        body.setLinearVelocity(velocity * body.getLinearFactor());
        body.setAngularVelocity(spin * body.getAngularFactor());
    }
    b.placedPosition = t.position();
    b.placedRotation = t.rotation();
    placeBodyTriggers(b);
}

void PhysicsWorld::readFields(BodyEntry& b) {
    Rigidbody& rb = *b.rigidbody;
    if (int layer = rb.gameObject().layer(); layer != b.layer && layer >= 0 && layer < LayerMatrix::kLayers) {
        b.layer = layer;
        b.body->setUserIndex2(layer);
        world_->refreshBroadphaseProxy(b.body.get());
    }
    if (rb.bodyType != b.requestedType || changed(rb.mass, b.mass) || rb.centerOfMass != b.centerOfMass) {
        rebuild(b);
        return;
    }
    btRigidBody& body = *b.body;
    if (changed(rb.drag, b.drag) || changed(rb.angularDrag, b.angularDrag)) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)), 1.0f - std::exp(-std::max(0.0f, rb.angularDrag)));
    }
    if (rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        int flags = body.getFlags();
        body.setFlags(rb.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
    }
    if (rb.constraints != b.constraints) applyConstraints(b);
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
        if (e->trigger) triggers_.push_back(e);
        attach(*e, bodyFor(c.gameObject()));
    }
}

void PhysicsWorld::remove(Collider& collider) {
    ColliderEntry* e = collider.entry_.value;
    if (!e) return;
    queueLeaves(*e);
    detach(*e);
    std::erase(pending_, e);
    if (e->trigger) std::erase(triggers_, e);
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
        world_->removeCollisionObject(e.object.get());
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
    world_->addCollisionObject(object.get());
    // A static collider never moves: asleep, Bullet leaves its bound alone at every step (with a city
    // of them that is most of the step) and still collides it with whatever is awake.
    if (!e.body) object->setActivationState(ISLAND_SLEEPING);
    e.object = std::move(object);
}

void PhysicsWorld::add(WheelCollider& wheel) {
    auto owned = std::make_unique<WheelEntry>();
    WheelEntry& e = *owned;
    e.wheel = Handle<WheelCollider>(wheel);
    wheels_.push_back(std::move(owned));
    wheel.entry_.value = &e;
    wheel.world_.value = this;
    attach(e, bodyFor(wheel.gameObject()));
    if (!e.body)
        Log::warning("physics: WheelCollider on " + wheel.gameObject().path() +
                  " has no Rigidbody on it or above it; it stays idle until one is enabled");
}

void PhysicsWorld::remove(WheelCollider& wheel) {
    WheelEntry* e = wheel.entry_.value;
    if (!e) return;
    detach(*e);
    wheel.entry_.value = nullptr;
    wheel.world_.value = nullptr;
    std::erase_if(wheels_, [e](const auto& p) { return p.get() == e; });
}

void PhysicsWorld::attach(WheelEntry& e, BodyEntry* body) {
    e.body = body;
    if (!body) return;
    body->wheels.push_back(&e);
    // A vehicle is driven by its wheels, which Bullet does not see: it must not fall asleep under them.
    body->body->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::detach(WheelEntry& e) {
    if (e.body) std::erase(e.body->wheels, &e);
    e.body = nullptr;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::physicsStep(float step) {
    ++stepCount_;
    placePending();
    syncBodies();
    stepWheels(step);
    world_->stepSimulation(step, 0);  // no substeps: exactly one Bullet step of `step`
    writeBack();
    poseWheelVisuals();
    dispatchTriggers();
}

void PhysicsWorld::syncBodies() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyEntry& b = *bodies_[i];
        readFields(b);
        const Transform& t = b.rigidbody->transform();
        glm::vec3 position = t.position();
        glm::quat rotation = t.rotation();
        btTransform frame = bodyFrame(position, rotation, b.centerOfMass);
        if (b.type == Rigidbody::Kinematic) {
            b.motion->setWorldTransform(frame);  // Bullet moves it there during the step, with a velocity
        } else if (position != b.placedPosition || rotation != b.placedRotation) {
            b.body->setWorldTransform(frame);
            b.body->setInterpolationWorldTransform(frame);
            world_->updateSingleAabb(b.body.get());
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
        placeBodyTriggers(b);
    }
}

void PhysicsWorld::stepWheels(float step) {
    std::vector<WheelContact> contacts;
    for (auto& owned : bodies_) {
        BodyEntry& b = *owned;
        if (b.wheels.empty()) continue;
        Rigidbody& rb = *b.rigidbody;
        const Transform& bodyTransform = rb.transform();
        glm::vec3 up = bodyTransform.up();
        glm::vec3 forward = bodyTransform.forward();
        bool simulated = b.type == Rigidbody::Dynamic && !rb.isFrozen();
        contacts.clear();
        for (WheelEntry* e : b.wheels) {
            WheelCollider& w = *e->wheel;
            float travelRange = std::max(0.0f, w.suspensionDistance);
            float radius = std::max(0.01f, w.radius);
            float reach = travelRange + radius;
            std::optional<Contact> ground = castRay(w.anchor(), -up, reach, layers_.mask(b.layer), &b);
            w.grounded_ = ground.has_value();
            if (!ground) {
                w.travel_ = 0.0f;
                w.hitDistance_ = reach;
                w.hit_ = WheelHit{};
                continue;
            }
            float travel = reach - ground->distance;
            // Past its travel the wheel meets a bump stop ten times as stiff as the spring.
            float spring = w.suspensionSpring * std::min(travel, travelRange) +
                           10.0f * w.suspensionSpring * std::max(0.0f, travel - travelRange);
            // The damper works on how fast the body closes on the ground now; a rate taken from the last
            // two steps would lag a step behind and keep the body jittering.
            float closing = -glm::dot(rb.pointVelocity(ground->point), up);
            float damper = w.suspensionDamper * closing;
            float load = std::max(0.0f, spring + damper);
            w.travel_ = travel;
            w.hitDistance_ = ground->distance;
            w.hit_ = WheelHit{ground->collider->collider, ground->point, ground->normal, load};

            WheelContact c;
            c.point = ground->point + up * w.forceAppPointDistance;
            c.normal = ground->normal;
            c.forward = glm::angleAxis(glm::radians(w.steerAngle), up) * forward;
            c.load = load;
            c.radius = radius;
            c.motorTorque = w.motorTorque;
            c.brakeTorque = w.brakeTorque;
            c.forwardFriction = w.forwardFriction;
            c.sidewaysFriction = w.sidewaysFriction;
            contacts.push_back(c);
        }
        if (simulated)
            WheelSolver::solve(*b.body, contacts, rb.useGravity ? gravity_ : glm::vec3(0.0f), step);

        // Grounded wheels roll with the ground; wheels in the air spin up under the motor and down
        // under the brake.
        for (WheelEntry* e : b.wheels) {
            WheelCollider& w = *e->wheel;
            float radius = std::max(0.01f, w.radius);
            float omega = w.rpm_ * 2.0f * glm::pi<float>() / 60.0f;
            if (w.grounded_ && simulated) {
                glm::vec3 along = glm::angleAxis(glm::radians(w.steerAngle), up) * forward;
                omega = glm::dot(rb.pointVelocity(w.hit_.point), along) / radius;
            } else if (!simulated) {
                omega = 0.0f;
            } else {
                float inertia = 0.5f * std::max(1.0f, w.mass) * radius * radius;
                omega += w.motorTorque / inertia * step;
                float slow = std::max(0.0f, w.brakeTorque) / inertia * step;
                omega = omega > 0.0f ? std::max(0.0f, omega - slow) : std::min(0.0f, omega + slow);
            }
            w.rpm_ = omega * 60.0f / (2.0f * glm::pi<float>());
            w.spin_ = std::fmod(w.spin_ + glm::degrees(omega * step), 360.0f);
        }
    }
}

void PhysicsWorld::poseWheelVisuals() {
    for (auto& e : wheels_) {
        WheelCollider* w = e->wheel.get();
        if (!w || !e->body) continue;
        if (GameObject* visual = w->visual.get())
            visual->transform().setPositionAndRotation(w->worldPosition(), w->worldRotation());
    }
}

// ---------------------------------------------------------------- rays

std::optional<PhysicsWorld::Contact> PhysicsWorld::castRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                           uint32_t layerMask, const BodyEntry* ignore) const {
    float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return std::nullopt;
    glm::vec3 end = origin + direction / length * maxDistance;
    RayCallback callback(layerMask, ignore);
    ExactRay::test(*world_, toBt(origin), toBt(end), callback);
    if (!callback.hit) return std::nullopt;
    Contact c;
    c.collider = callback.hit;
    c.distance = callback.m_closestHitFraction * maxDistance;
    c.point = origin + (end - origin) * callback.m_closestHitFraction;
    c.normal = glm::normalize(toGlm(callback.normal));
    return c;
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            uint32_t layerMask, const Rigidbody* ignore) {
    placePending();
    std::optional<Contact> c = castRay(origin, direction, maxDistance, layerMask, ignore ? ignore->entry_.value : nullptr);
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

// ---------------------------------------------------------------- triggers

std::vector<PhysicsWorld::Pair> PhysicsWorld::findOverlaps() const {
    std::vector<Pair> pairs;
    for (const ColliderEntry* t : triggers_) collectOverlaps(*t, pairs);
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.key() < b.key(); });
    return pairs;
}

void PhysicsWorld::collectOverlaps(const ColliderEntry& t, std::vector<Pair>& out) const {
    const Collider* tc = t.collider.get();
    if (!t.object || !tc || !tc->isActiveAndEnabled()) return;
    bool triggerMoves = t.body && t.body->moves();
    btVector3 lo, hi;
    t.object->getCollisionShape()->getAabb(t.object->getWorldTransform(), lo, hi);
    Gather near;
    broadphase_->aabbTest(lo, hi, near);

    auto wants = [&](const ColliderEntry& o, bool otherMoves) {
        const Collider* oc = o.collider.get();
        return oc && oc->isActiveAndEnabled() && (triggerMoves || otherMoves) && layers_.meets(t.layer, o.layer);
    };
    auto pair = [&](const ColliderEntry& o) { out.push_back({t.seq, o.seq, t.collider, o.collider}); };
    for (btCollisionObject* object : near.found) {
        if (object == t.object.get()) continue;
        if (object->getUserIndex() == int(EntryKind::Collider)) {
            auto* o = static_cast<const ColliderEntry*>(object->getUserPointer());
            // Two triggers are one pair, found from the one enabled first.
            if (o->trigger && o->seq < t.seq) continue;
            if ((t.body && t.body == o->body) || !wants(*o, o->body && o->body->moves())) continue;
            OverlapTest test(object);
            world_->contactPairTest(t.object.get(), object, test);
            if (test.touching) pair(*o);
        } else {
            auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
            if (b == t.body || b->solids.empty() || !(triggerMoves || b->moves())) continue;
            OverlapTest test(object);
            world_->contactPairTest(t.object.get(), object, test);
            for (int child : test.children)
                if (child < int(b->solids.size()) && wants(*b->solids[size_t(child)], b->moves()))
                    pair(*b->solids[size_t(child)]);
        }
    }
}

void PhysicsWorld::queueLeaves(const ColliderEntry& entry) {
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.triggerSeq != entry.seq && p.otherSeq != entry.seq) return false;
        pendingLeaves_.push_back({Leave, p.trigger, p.other});
        return true;
    });
}

void PhysicsWorld::dispatchTriggers() {
    std::vector<Pair> now = findOverlaps();
    std::vector<Notice> notices = std::exchange(pendingLeaves_, {});
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < now.size()) {
        if (j == now.size() || (i < pairs_.size() && pairs_[i].key() < now[j].key())) {
            notices.push_back({Leave, pairs_[i].trigger, pairs_[i].other});
            ++i;
        } else if (i == pairs_.size() || now[j].key() < pairs_[i].key()) {
            notices.push_back({Enter, now[j].trigger, now[j].other});
            ++j;
        } else {
            notices.push_back({Stay, now[j].trigger, now[j].other});
            ++i;
            ++j;
        }
    }
    pairs_ = std::move(now);
    dispatch(notices);
}

void PhysicsWorld::render() {
    std::vector<Notice> notices = std::exchange(pendingLeaves_, {});
    // A collider destroyed this frame is freed right after this: it leaves now, while both sides exist.
    auto departing = [](const Handle<Collider>& h) {
        const Collider* c = h.get();
        return !c || !c->isActiveAndEnabled();
    };
    std::erase_if(pairs_, [&](const Pair& p) {
        if (!departing(p.trigger) && !departing(p.other)) return false;
        notices.push_back({Leave, p.trigger, p.other});
        return true;
    });
    dispatch(notices);
}

void PhysicsWorld::dispatch(const std::vector<Notice>& notices) {
    for (const Notice& n : notices) {
        if (Collider* t = n.trigger.get()) deliver(n.kind, *t, n.other);
        if (Collider* o = n.other.get()) deliver(n.kind, *o, n.trigger);
    }
}

void PhysicsWorld::deliver(int kind, Collider& onSide, const Handle<Collider>& other) {
    std::vector<Handle<Component>> targets;
    for (const auto& c : onSide.gameObject().components()) targets.emplace_back(c.get());
    for (const Handle<Component>& h : targets) {
        Component* c = h.get();
        Collider* o = other.get();
        if (!o) return;
        if (!c || !c->isActiveAndEnabled()) continue;
        engine_.guard(*c, kNoticeNames[kind], [&] {
            if (kind == Enter)
                c->onTriggerEnter(*o);
            else if (kind == Stay)
                c->onTriggerStay(*o);
            else
                c->onTriggerExit(*o);
        });
    }
}

}  // namespace kerb
