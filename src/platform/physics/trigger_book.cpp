/*
 * Works out which colliders are inside which triggers and tells the components on both sides.
 * After a step the overlaps of now are gathered as sorted pairs and compared with pairs_, the
 * sorted pairs of the step before; the difference becomes enter, stay and leave notices. A
 * collider removed in between has its leaves put in pendingLeaves_, which the next dispatch sends
 * first. Notices are listed in full before the first is delivered, since handlers may disable or
 * destroy the colliders that later notices name.
 */
#include "platform/physics/trigger_book.h"

#include <algorithm>
#include <utility>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

#include "platform/core/engine.h"
#include "platform/physics/sorted_bounds.h"
#include "platform/physics/physics_entries.h"

namespace kerb {
namespace {

enum NoticeKind { Enter = 0, Stay = 1, Leave = 2 };
// Indexed by NoticeKind, so the names must stay in the order of its values.
constexpr const char* kNoticeNames[] = {"trigger enter", "trigger stay", "trigger leave"};

// Which compound children of `other` (or whether `other` at all) the trigger's shape intersects.
struct OverlapTest : btCollisionWorld::ContactResultCallback {
    explicit OverlapTest(const btCollisionObject* o) : other(o) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper*, int, int indexB) override {
        // Bullet also reports points where the shapes are merely close; those at distance 0 or
        // more do not count as intersecting.
        if (point.getDistance() >= 0.0f) return 0.0f;
        touching = true;
        // Bullet may hand over the two objects in either order, so the child index is taken from
        // whichever side is `other`. A child with several contact points is listed once.
        int child = a->getCollisionObject() == other ? indexA : indexB;
        if (child >= 0 && std::find(children.begin(), children.end(), child) == children.end())
            children.push_back(child);
        return 0.0f;
    }
    const btCollisionObject* other;
    bool touching = false;
    std::vector<int> children;
};

// Whether the box-box routine reports the boxes in touch: a contact of negative distance (or none at all).
struct BoxContact : btDiscreteCollisionDetectorInterface::Result {
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        touching = touching || !(depth >= 0.0f);
    }
    bool touching = false;
};

struct Gather : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*> found;
};

}  // namespace

// Returning false means the question was not answered here and the caller must use Bullet's
// general pair test; it does not mean that nothing touches. Returning true means `parts` is the
// full answer, even when nothing was added to it. The shortcut covers a box trigger against a
// compound made of boxes alone and without a tree of its own.
bool TriggerBook::boxPartsTouched(btCollisionWorld& world, const btCollisionObject& trigger, const btVector3& lo, const btVector3& hi,
                     const btCollisionObject& body, std::vector<int>& parts, const std::vector<char>* wanted) {
    if (trigger.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE || !body.getCollisionShape()->isCompound())
        return false;
    const auto& compound = *static_cast<const btCompoundShape*>(body.getCollisionShape());
    if (compound.getDynamicAabbTree()) return false;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    // Bullet keeps no contacts, so reports none, for two objects that are both asleep.
    if (!world.getDispatcher()->needsCollision(&body, &trigger)) return true;
    const auto* box = static_cast<const btBoxShape*>(trigger.getCollisionShape());
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (wanted && !(size_t(i) < wanted->size() && (*wanted)[size_t(i)])) continue;
        const btTransform partFrame = body.getWorldTransform() * compound.getChildTransform(i);
        btVector3 partLo, partHi;
        compound.getChildShape(i)->getAabb(partFrame, partLo, partHi);
        // `lo` and `hi` are the trigger's bounds; parts that miss them skip the costlier box-box
        // routine.
        if (!TestAabbAgainstAabb2(partLo, partHi, lo, hi)) continue;
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        input.m_transformA = partFrame;
        input.m_transformB = trigger.getWorldTransform();
        BoxContact contact;
        btBoxBoxDetector(static_cast<const btBoxShape*>(compound.getChildShape(i)), box).getClosestPoints(input, contact, nullptr);
        if (contact.touching) parts.push_back(i);
    }
    return true;
}

TriggerBook::TriggerBook(Engine& engine, btCollisionWorld& world, const LayerMatrix& layers,
                         std::function<const SortedBounds&()> movers)
    : engine_(engine), world_(world), layers_(layers), movers_(std::move(movers)) {}

void TriggerBook::add(PhysicsWorld::ColliderEntry& trigger) { triggers_.push_back(&trigger); }

// Each pair with the entry on either side becomes a waiting leave and drops out of pairs_, so
// being found inside again at a later step counts as a new enter. Erasing keeps the remaining
// pairs in order, which the merge in dispatchAfterStep() relies on.
void TriggerBook::remove(PhysicsWorld::ColliderEntry& entry) {
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.triggerSeq != entry.seq && p.otherSeq != entry.seq) return false;
        pendingLeaves_.push_back({Leave, p.trigger, p.other});
        return true;
    });
    if (entry.trigger) std::erase(triggers_, &entry);
}

std::vector<TriggerBook::Pair> TriggerBook::findOverlaps() const {
    std::vector<Pair> pairs;
    for (const PhysicsWorld::ColliderEntry* t : triggers_) collectOverlaps(*t, pairs);
    // The merge in dispatchAfterStep() walks this list beside pairs_, so both must be sorted by
    // the same key().
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.key() < b.key(); });
    return pairs;
}

// Narrows down in stages: bounds first, then activity, movement and layers, and the exact shape
// test last because it costs most.
void TriggerBook::collectOverlaps(const PhysicsWorld::ColliderEntry& t, std::vector<Pair>& out) const {
    const Collider* tc = t.collider.get();
    if (!t.object || !tc || !tc->isActiveAndEnabled()) return;
    bool triggerMoves = t.body && t.body->moves();
    btVector3 lo, hi;
    if (t.body) {
        t.object->getCollisionShape()->getAabb(t.object->getWorldTransform(), lo, hi);
    } else {
        // A fixed trigger never moves, and its proxy was made with just these bounds (and is never
        // updated: see DynamicsWorld::addFixedObject).
        lo = t.object->getBroadphaseHandle()->m_aabbMin;
        hi = t.object->getBroadphaseHandle()->m_aabbMax;
    }
    Gather near;
    // A trigger that stays put only meets what moves: the moving bodies and the triggers they carry,
    // each taken when its leaf in Bullet's tree overlaps, as the tree's own search would.
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    // Bodies that stand still are dropped early; triggers in the list are checked for movement
    // later, by wants().
    auto moving = [&](btCollisionObject& object, const btVector3& olo, const btVector3& ohi) {
        if (object.getUserIndex() == int(EntryKind::Body) &&
            !static_cast<const PhysicsWorld::BodyEntry*>(object.getUserPointer())->moves())
            return;
        if (Intersect(btDbvtVolume::FromMM(olo, ohi), bounds)) near.found.push_back(&object);
    };
    // A moving trigger also meets things that stand still, so it searches Bullet's whole
    // broadphase. The same search serves when forEachNear() refuses bounds that are not finite; it
    // has visited nothing by then, so no object is gathered twice.
    if (triggerMoves || !movers_().forEachNear(lo, hi, moving)) world_.getBroadphase()->aabbTest(lo, hi, near);

    auto wants = [&](const PhysicsWorld::ColliderEntry& o, bool otherMoves) {
        const Collider* oc = o.collider.get();
        return oc && oc->isActiveAndEnabled() && (triggerMoves || otherMoves) && layers_.meets(t.layer, o.layer);
    };
    auto pair = [&](const PhysicsWorld::ColliderEntry& o) { out.push_back({t.seq, o.seq, t.collider, o.collider}); };
    for (btCollisionObject* object : near.found) {
        // The search can return the trigger itself, as it lies within its own bounds.
        if (object == t.object.get()) continue;
        if (object->getUserIndex() == int(EntryKind::Collider)) {
            auto* o = static_cast<const PhysicsWorld::ColliderEntry*>(object->getUserPointer());
            // Two triggers are one pair, found from the one enabled first.
            if (o->trigger && o->seq < t.seq) continue;
            if ((t.body && t.body == o->body) || !wants(*o, o->body && o->body->moves())) continue;
            OverlapTest test(object);
            world_.contactPairTest(t.object.get(), object, test);
            if (test.touching) pair(*o);
        } else {
            auto* b = static_cast<const PhysicsWorld::BodyEntry*>(object->getUserPointer());
            if (b == t.body || b->solids.empty() || !(triggerMoves || b->moves())) continue;
            // Only the parts this trigger would be paired with are worth testing, and a body with none
            // such needs no test at all.
            std::vector<char>& wanted = wanted_;
            // Slot k stands for both solids[k] and child k of the body's compound shape, so the
            // two must keep the same order.
            wanted.assign(b->solids.size(), 0);
            bool anyWanted = false;
            for (size_t k = 0; k < b->solids.size(); ++k) {
                wanted[k] = wants(*b->solids[k], b->moves());
                anyWanted = anyWanted || wanted[k];
            }
            if (!anyWanted) continue;
            std::vector<int>& children = parts_;
            children.clear();
            if (!boxPartsTouched(world_, *t.object, lo, hi, *object, children, &wanted)) {
                OverlapTest test(object);
                world_.contactPairTest(t.object.get(), object, test);
                children = test.children;
            }
            // The general test reports touched children without regard to `wanted`, so the
            // unwanted ones are filtered out here.
            for (int child : children)
                if (child < int(b->solids.size()) && wanted[size_t(child)])
                    pair(*b->solids[size_t(child)]);
        }
    }
}

// Merges two sorted lists. If pairs_ holds A and B and `now` holds B and C, in that order of keys,
// the result is leave A, stay B, enter C.
void TriggerBook::dispatchAfterStep() {
    std::vector<Pair> now = findOverlaps();
    // Taking the list out leaves pendingLeaves_ empty, so leaves added by handlers during this
    // dispatch wait for the next one.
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
    // Must come before dispatch(): a remove() called from a handler then edits the pairs of this
    // step instead of being overwritten afterwards.
    pairs_ = std::move(now);
    dispatch(notices);
}

// Sends leaves without searching for overlaps. Besides the waiting ones, it covers pairs still in
// pairs_ with a collider that is gone, inactive or disabled, and erases them so that the next step
// does not send the same leave again.
void TriggerBook::dispatchDepartures() {
    std::vector<Notice> notices = std::exchange(pendingLeaves_, {});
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

// Looks up both handles just before use, since delivery to the trigger's side may already have
// destroyed the other collider.
void TriggerBook::dispatch(const std::vector<Notice>& notices) {
    for (const Notice& n : notices) {
        if (Collider* t = n.trigger.get()) deliver(n.kind, *t, n.other);
        if (Collider* o = n.other.get()) deliver(n.kind, *o, n.trigger);
    }
}

void TriggerBook::deliver(int kind, Collider& onSide, const Handle<Collider>& other) {
    std::vector<Handle<Component>> targets;
    // Handles are copied first because a handler may add or remove components on this object,
    // which would upset a loop over the live list.
    for (const auto& c : onSide.gameObject().components()) targets.emplace_back(c.get());
    for (const Handle<Component>& h : targets) {
        Component* c = h.get();
        // Looked up again for each target: once a handler has destroyed the other collider, the
        // remaining components have nothing to be told about.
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
