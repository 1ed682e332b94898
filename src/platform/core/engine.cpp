/*
 * Owns the object trees and drives them through creation, activation, the frame and destruction.
 * Callbacks may create, disable or destroy things while a walk is under way, so much of the work
 * is queued: a batch holds back activation until the outermost one ends, first runs wait in
 * pendingStarts_, and destroyed objects stay in memory, marked destroyPending_, until
 * flushDestroyed(). frame() sets the order in which these queues are emptied, with a scene switch
 * last. Copies go through the CopyPool: instantiate() takes from it and flushDestroyed() gives
 * back.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <unordered_set>
#include <utility>

#include "platform/core/describe.h"
#include "platform/core/log.h"

namespace kerb {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
    assert(!g_current && "one engine at a time");
    g_current = this;
}

Engine::~Engine() {
    // Everything goes, with its destroyed callbacks, before the systems it may still use.
    for (auto& r : roots_) destroy(*r);
    flushDestroyed();
    roots_.clear();
    templates_.clear();
    foundSystems_.clear();
    systems_.clear();
    // Cleared only now, so that the destroyed callbacks run above can still use current() and
    // currentSession().
    g_current = nullptr;
}

// The counter belongs to the process, not to an engine: calls give 0, 1, 2 and so on, and no
// number comes back when an engine ends.
size_t Engine::nextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Engine& Engine::current() {
    assert(g_current);
    return *g_current;
}

SessionState& currentSession() { return Engine::current().session(); }

// ---------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    // Ownership moves into the parent's children_ or into roots_, while `o` stays valid because
    // the object itself does not move. A child takes over the template mark, scene and active
    // state of its parent; a root belongs to the active scene.
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *object;
    o.parent_ = parent;
    if (parent) {
        o.isTemplate_ = parent->isTemplate_;
        o.scene_ = parent->scene_;
        o.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    } else {
        o.scene_ = activeScene_;
        o.activeInHierarchy_ = true;
        roots_.push_back(std::move(object));
    }
    return o;
}

// A template is kept in templates_ and not in roots_, so find() and switchScene(), which walk the
// roots, do not come across it.
GameObject& Engine::createTemplate(std::string name) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    object->isTemplate_ = true;
    GameObject& o = *object;
    templates_.push_back(std::move(object));
    return o;
}

GameObject* Engine::findTemplate(std::string_view name) const {
    for (const auto& t : templates_)
        if (t->name() == name) return t.get();
    return nullptr;
}

// `into`, when given, is the object of a pooled copy (`spare`) at the same place in the tree as `source`:
// the copy is built into it and into the memory of its components, `kept` walking their list. Either
// way every field comes from `source`.
GameObject& Engine::copyTree(const GameObject& source, GameObject* parent,
                             std::vector<std::pair<ObjectId, ObjectId>>& remap, std::vector<Component*>& copies,
                             CopyPool::Spare* spare, GameObject* into, size_t& kept) {
    GameObject& copy = into ? revive(*spare, *into, source.name(), parent) : createObject(source.name(), parent);
    remap.emplace_back(source.id(), copy.id());
    copy.setTag(source.tag_);
    copy.layer_ = source.layer_;
    copy.activeSelf_ = source.activeSelf_;
    // The parent was copied before its children, so its value is already final here. A source that
    // is switched off itself gives an inactive copy under an active parent too.
    copy.activeInHierarchy_ = source.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    copy.transform_.localPosition_ = source.transform_.localPosition_;
    copy.transform_.localRotation_ = source.transform_.localRotation_;
    copy.transform_.localScale_ = source.transform_.localScale_;
    for (const auto& c : source.components_) {
        if (c->destroyPending_) continue;
        // Takes the next entry of this object's list, if one is left. At the empty entry that ends
        // the list `kept` stays where it is, and the remaining components are cloned into fresh
        // memory.
        CopyPool::KeptComponent* memory = into && spare->components[kept].cls ? &spare->components[kept++] : nullptr;
        std::unique_ptr<Component> clone;
        // The memory fits only a component of exactly the same class. It is taken out of the spare
        // before use, since ~Spare() would otherwise free it under the living component; memory of
        // another class stays in the spare and is freed with it.
        if (memory && memory->memory && *memory->cls == c->cloneClass())
            clone.reset(c->cloneInto(std::exchange(memory->memory, nullptr)));
        else
            clone = c->clone();
        remap.emplace_back(c->id(), clone->id());
        copies.push_back(clone.get());
        copy.attach(std::move(clone));
    }
    if (into) {
        while (spare->components[kept].cls) ++kept;  // memory of components the template no longer has
        // Steps over the empty entry to the next object's list. With entries A, B, empty, C, empty
        // and a template that now has only A, `kept` is 1 after A, 2 after the loop above and 3
        // here, where the first child's C begins.
        ++kept;
    }
    // Counts only the children that are copied, as sameShape() does, so that source child and kept
    // child stay paired when one in between is being destroyed.
    size_t child = 0;
    for (const auto& ch : source.children_)
        if (!ch->destroyPending_)
            copyTree(*ch, &copy, remap, copies, spare, into ? &copy.child(child++) : nullptr, kept);
    return copy;
}

// A dead object of a pooled copy made a new object again, as createObject() makes one. Its children are
// in place already; the root joins `parent`.
GameObject& Engine::revive(CopyPool::Spare& spare, GameObject& o, const std::string& name, GameObject* parent) {
    // keep() retired the old id, so handles to the earlier copy stay empty while the object lives
    // on under a new one.
    o.renewId();
    o.name_ = name;
    o.tag_ = "Untagged";
    o.layer_ = 0;
    o.activeSelf_ = true;
    o.destroyPending_ = false;
    o.isTemplate_ = parent && parent->isTemplate_;
    o.keptAcrossLoads_ = false;
    o.notedForActivation_ = false;
    o.scene_ = parent ? parent->scene_ : activeScene_;
    o.copiedFrom_ = ObjectId{};
    o.parent_ = parent;
    o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    // Drops the world placement of the earlier life; copyTree() then sets the local one from the
    // source.
    o.transform_.world_ = Transform::World{};
    // Only the root is owned by the spare; the other objects already sit in their parents'
    // children_. After the move spare.root is null, so ~Spare() does not free the tree now in use.
    if (&o == spare.root.get()) (parent ? parent->children_ : roots_).push_back(std::move(spare.root));
    return o;
}

GameObject& Engine::instantiate(const GameObject& source, GameObject* parent) {
    // Holds activation back until the handles below point into the copy. Without it awake() could
    // run while a field still refers to a part of the source.
    Batch batch(*this);
    CopyPool::Spare spare = pool_.take(source);
    GameObject* into = spare.root.get();
    pool_.countCopy(into != nullptr);
    // Old id to new, sorted for the lookups; the lists' memory is kept from copy to copy.
    std::vector<std::pair<ObjectId, ObjectId>> remap = std::move(remapScratch_);
    // Moving the lists out leaves the members empty for the duration, and clear() then drops the
    // entries of the previous copy but keeps their capacity.
    std::vector<Component*> copies = std::move(copiesScratch_);
    remap.clear();
    copies.clear();
    size_t kept = 0;
    GameObject& root = copyTree(source, parent, remap, copies, into ? &spare : nullptr, into, kept);
    // Of the objects copied here only the root is marked. flushDestroyed() reads the mark to find
    // the template under which the destroyed copy is kept.
    root.copiedFrom_ = source.id();
    // The binary search needs the pairs in order of old id. With 5 copied as 40 and 6 as 41, a
    // handle to 6 becomes one to 41, while a handle to 9, outside the copied tree, is not found
    // and goes on pointing where it did.
    std::sort(remap.begin(), remap.end());
    auto remapped = [&](HandleBase& h) {
        auto it = std::lower_bound(remap.begin(), remap.end(), h.id, [](const auto& entry, ObjectId id) { return entry.first < id; });
        if (it != remap.end() && it->first == h.id) h.id = it->second;
    };
    // `value` comes from FieldInfo as a plain pointer to the field, so the cast relies on
    // HandleBase lying at the very start of Handle<T>. A ControlCall holds its handle as a member
    // and needs its own case.
    auto remapField = [&](FieldKind kind, void* value) {
        if (kind == FieldKind::Call)
            remapped(static_cast<ControlCall*>(value)->target);
        else if (kind == FieldKind::Object || kind == FieldKind::ComponentRef)
            remapped(*static_cast<HandleBase*>(value));
    };
    for (Component* c : copies) {
        // Only fields listed in the component type are visited. A handle member left out of
        // describe() is copied as it is, and may still refer to the source's own objects.
        for (const FieldInfo& f : c->type().fields) {
            if (f.isList) {
                for (size_t i = 0, n = f.size(*c); i < n; ++i) remapField(f.kind, f.element(*c, i));
            } else {
                remapField(f.kind, f.address(*c));
            }
        }
    }
    remapScratch_ = std::move(remap);
    copiesScratch_ = std::move(copies);
    return root;
}

GameObject& Engine::instantiate(const GameObject& source, glm::vec3 position, glm::quat rotation, GameObject* parent) {
    // The batch inside the other instantiate() is nested in this one and so activates nothing when
    // it ends. That way awake() already sees the final position and rotation.
    Batch batch(*this);
    GameObject& root = instantiate(source, parent);
    root.transform().setPositionAndRotation(position, rotation);
    return root;
}

void Engine::destroy(GameObject& object) {
    if (object.destroyPending_) return;
    // The whole subtree is marked at once, so lookups skip it from now on and a later destroy() of
    // a descendant does nothing. Only the top is queued; callbacks and freeing wait for
    // flushDestroyed().
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyPending_ = true;
        for (auto& c : o.children_) mark(*c);
    };
    mark(object);
    destroyObjects_.emplace_back(&object);
}

void Engine::destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    destroyComponents_.emplace_back(&component);
}

// switchScene() tests the flag on roots only, and destroying a root takes its children along, so
// the mark has to start from the top of the tree whichever object was given.
void Engine::keepAcrossLoads(GameObject& root) {
    GameObject* top = &root;
    while (top->parent_) top = top->parent_;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.keptAcrossLoads_ = true;
        for (auto& c : o.children_) mark(*c);
    };
    mark(*top);
}

// Hands over ownership from whichever list holds the object: its parent's children_, templates_ or
// roots_. It must be in that list, and its parent_ is left unchanged.
std::unique_ptr<GameObject> Engine::detach(GameObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : (object.isTemplate_ ? templates_ : roots_);
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    assert(it != list.end());
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    // The list is in the order the tags were set, so the first object in the scene has to be found
    // by comparing places. Inactive objects and those being destroyed do not count.
    GameObject* first = nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyPending_ && (!first || comesFirst(*o, *first))) first = o;
    return first;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    // Each object's place is worked out once, not again at every comparison of the sort.
    std::vector<std::pair<std::vector<size_t>, GameObject*>> placed;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyPending_) placed.emplace_back(hierarchyPlace(*o), o);
    std::sort(placed.begin(), placed.end());
    out.reserve(placed.size());
    for (const auto& p : placed) out.push_back(p.second);
    return out;
}

// The place is the path of sibling positions from the root down. The first child of the second
// root has {1, 0}, which sorts after its parent {1} and before its sibling {1, 1}: parents come
// before children, and siblings keep their order.
std::vector<size_t> Engine::hierarchyPlace(const GameObject& o) {
    std::vector<size_t> positions;
    for (const GameObject* at = &o; at; at = at->parent_) {
        const auto& siblings = at->parent_ ? at->parent_->children_ : at->engine_->roots_;
        auto pos = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == at; });
        positions.push_back(size_t(pos - siblings.begin()));
    }
    std::reverse(positions.begin(), positions.end());
    return positions;
}

bool Engine::comesFirst(const GameObject& a, const GameObject& b) { return hierarchyPlace(a) < hierarchyPlace(b); }

void Engine::retag(GameObject& object, std::string tag) {
    if (object.tag_ == tag) return;
    // Must come before the new tag is stored, since untag() finds the list by the tag the object
    // still has.
    untag(object);
    object.tag_ = std::move(tag);
    // Templates and untagged objects are in no list, so the tag searches never return them.
    if (!object.isTemplate_ && object.tag_ != "Untagged") tagged_[object.tag_].push_back(&object);
}

void Engine::untag(GameObject& object) {
    auto it = tagged_.find(object.tag_);
    if (it != tagged_.end()) std::erase(it->second, &object);
}

GameObject* Engine::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) return findPath(name);
    for (const auto& r : roots_)
        for (GameObject* o : r->activeDescendants())
            if (o->name_ == name) return o;
    return nullptr;
}

GameObject* Engine::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "/A/B/C" the leading slash is gone, `head` is "A" and the root searches its own tree for
    // "B/C". When that fails the walk goes on, so a second root named "A" gets its turn. Unlike a
    // plain name in find(), a root is matched here even when it is inactive.
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name_ != head || r->destroyPending_) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* o = r->findPath(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void Engine::noteForActivation(GameObject& object) {
    // One entry per object is enough, because activation goes through all its components anyway.
    if (object.notedForActivation_) return;
    object.notedForActivation_ = true;
    batchObjects_.emplace_back(&object);
}

void Engine::endBatch() {
    // Only the outermost batch activates; the end of an inner one just lowers the depth.
    if (--batchDepth_ > 0) return;
    // Created callbacks in the order the objects were noted, which is hierarchy order for trees built
    // parent first. Every object of a batch with components is noted itself.
    std::vector<Handle<GameObject>> noted;
    // Callbacks may open batches of their own, which then fill a new list instead of the one
    // walked here. The marks are cleared for all objects before the first callback, so that each
    // can be noted again.
    noted.swap(batchObjects_);
    for (const Handle<GameObject>& h : noted)
        if (GameObject* o = h.get()) o->notedForActivation_ = false;
    for (const Handle<GameObject>& h : noted)
        if (GameObject* o = h.get(); o && o->activeInHierarchy_ && !o->destroyPending_) activateComponents(*o);
}

void Engine::activateComponents(GameObject& object) {
    // Components added by a callback join the walk; ones destroyed meanwhile are skipped.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        // Asked again at every step, because a callback may have deactivated the object; the rest
        // of its components then wait until it is active again.
        if (!object.activeInHierarchy_) return;
        activateComponent(*object.components_[i]);
    }
}

void Engine::activateComponent(Component& c) {
    if (c.destroyPending_) return;
    if (!c.awakened_) {
        // Set before the callback, so that awake() runs once even if it leads back here. It also
        // runs for a component that is disabled: enabled_ only matters further down.
        c.awakened_ = true;
        Component::Callbacks cb = c.callbacks();
        if (cb.update) updaters_.push_back(&c);
        if (cb.fixedUpdate) fixedUpdaters_.push_back(&c);
        if (cb.lateUpdate) lateUpdaters_.push_back(&c);
        guard(c, "created", [&] { c.awake(); });
    }
    // Checked after awake(), which may have disabled or destroyed the component or deactivated its
    // object.
    if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy_ && !c.destroyPending_) {
        // Set before onEnable(), so that a component disabling itself in there still gets its
        // onDisable().
        c.enabledCalled_ = true;
        guard(c, "enabled", [&] { c.onEnable(); });
        // A component switched off and on before its first run is queued twice; runStarts() skips
        // the second entry by started_.
        if (!c.started_) pendingStarts_.emplace_back(&c);
    }
}

void Engine::deactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        // Cleared first, so that a callback leading back here does not run onDisable() a second
        // time.
        c.enabledCalled_ = false;
        guard(c, "disabled", [&] { c.onDisable(); });
    }
}

void Engine::propagateActive(GameObject& object, bool active) {
    object.activeInHierarchy_ = active;
    if (active) {
        // Inside a batch the callbacks wait for endBatch(), when the trees being built are
        // complete.
        if (inBatch())
            noteForActivation(object);
        else
            activateComponents(object);
    } else {
        for (auto& c : object.components_) {
            deactivateComponent(*c);
            // Cancelled here and not in deactivateComponent(), because scheduled calls go on while
            // a component is merely disabled and end only with its object's deactivation or
            // destruction.
            scheduler_.cancel(*c);
        }
    }
    for (size_t i = 0; i < object.children_.size(); ++i) {
        GameObject& child = *object.children_[i];
        if (child.activeSelf_ && child.activeInHierarchy_ != active) propagateActive(child, active);
    }
}

void Engine::componentEnabledChanged(Component& c) {
    // In an inactive object only the flag changes; activateComponent() reads it once the object
    // becomes active.
    if (!c.owner_->activeInHierarchy_) return;
    if (c.enabled_)
        activateComponent(c);
    else
        deactivateComponent(c);
}

void Engine::runStarts() {
    std::vector<Handle<Component>> due;
    // Components enabled by a start() go into the emptied queue and wait for the next runStarts().
    // The handles let entries for components freed in the meantime read null.
    due.swap(pendingStarts_);
    for (const Handle<Component>& h : due) {
        Component* c = h.get();
        if (!c || c->started_) continue;
        // A component disabled before its first run is queued again when it is enabled.
        if (!c->isActiveAndEnabled()) continue;
        c->started_ = true;
        guard(*c, "first run", [&] { c->start(); });
    }
}

template <class Fn>
void Engine::runList(std::vector<Component*>& list, const char* what, Fn call) {
    // Callbacks can add to `list` by activating components, so the walk uses a copy, and newcomers
    // wait for the next pass. The scratch vector is moved out to reuse its memory; a nested call
    // would find it empty and fill its own.
    std::vector<Component*> snapshot = std::move(runScratch_);
    snapshot.assign(list.begin(), list.end());
    for (Component* c : snapshot) {
        // Asked right before each call, since an earlier callback in this pass may have disabled
        // the component. One that has not had its start() yet is left out.
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        guard(*c, what, [&] { call(*c); });
    }
    runScratch_ = std::move(snapshot);
}

// ---------------------------------------------------------------- the frame

void Engine::frame(float unscaledStep) {
    int steps = clock_.beginFrame(unscaledStep);
    for (EngineSystem* s : beginFrameHooked_) s->beginFrame();
    runStarts();
    // A frame may take no fixed step or several, as the clock decides. In each, the fixedUpdate()
    // callbacks come before the systems' physics step, and both run with the clock's fixed-step
    // flag set.
    for (int i = 0; i < steps; ++i) {
        clock_.setInFixedStep(true);
        runList(fixedUpdaters_, "physics step", [](Component& c) { c.fixedUpdate(); });
        for (EngineSystem* s : physicsStepHooked_) s->physicsStep(FrameClock::kFixedStep);
        clock_.setInFixedStep(false);
    }
    // Runs again so that components activated during the physics steps get their start() before
    // this frame's update().
    runStarts();
    runList(updaters_, "per frame", [](Component& c) { c.update(); });
    scheduler_.runDue(clock_.time(), clock_.frameCount(), [this](Component& c, const char* what, const std::function<void()>& fn) {
        guard(c, what, fn);
    });
    runList(lateUpdaters_, "late", [](Component& c) { c.lateUpdate(); });
    for (EngineSystem* s : renderHooked_) s->render();
    for (EngineSystem* s : beforeDestructionHooked_) s->beforeDestruction();
    // Objects destroyed during the frame are freed only here, after the component lists and
    // rendering, so the raw pointers in the snapshots of runList() stay good until then.
    flushDestroyed();
    for (EngineSystem* s : endFrameHooked_) s->endFrame();
    // loadScene() sets the count to 0, so the switch comes at the end of the current frame. A
    // background load counts down by one at each frame end and switches when it reaches 0.
    if (pendingScene_ >= 0 && --pendingFrames_ <= 0) {
        // The request is cleared before the switch, so a load asked for by the new scene's
        // callbacks is kept for a later frame.
        int index = std::exchange(pendingScene_, -1);
        switchScene(index);
    }
}

// ---------------------------------------------------------------- destruction

void Engine::tearDown(Component& c) {
    // onDisable() comes before onDestroy(), and a component that never woke gets neither.
    // Cancelling last also drops whatever onDestroy() itself scheduled.
    deactivateComponent(c);
    if (c.awakened_) guard(c, "destroyed", [&] { c.onDestroy(); });
    scheduler_.cancel(c);
}

void Engine::tearDown(GameObject& object, std::vector<Component*>& dead) {
    // Leaves the tag list before the callbacks run and before the memory goes, as tagged_ holds
    // raw pointers.
    untag(object);
    for (auto& c : object.components_) {
        c->destroyPending_ = true;
        tearDown(*c);
        dead.push_back(c.get());
    }
    for (auto& ch : object.children_) tearDown(*ch, dead);
}

void Engine::flushDestroyed() {
    // Destroyed callbacks may destroy more; keep going until nothing is queued.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Handle<GameObject>> objects;
        // Swapped out so that whatever the callbacks destroy lands in fresh queues, which the
        // outer loop handles in its next round.
        objects.swap(destroyObjects_);
        std::vector<Handle<Component>> components;
        components.swap(destroyComponents_);

        std::vector<Component*> dead;
        std::vector<GameObject*> freed;
        // Components whose object is being destroyed too are left to that object's own teardown.
        for (const auto& h : components)
            if (Component* c = h.get(); c && !c->owner_->destroyPending_) {
                tearDown(*c);
                dead.push_back(c);
            }
        for (const auto& h : objects)
            if (GameObject* o = h.get()) {
                tearDown(*o, dead);
                freed.push_back(o);
            }

        // The update lists hold raw pointers, so the dead must leave them before anything is
        // freed. With the set each list needs one pass, however many components died.
        std::unordered_set<Component*> deadSet(dead.begin(), dead.end());
        auto isDead = [&](Component* c) { return deadSet.count(c) != 0; };
        std::erase_if(updaters_, isDead);
        std::erase_if(fixedUpdaters_, isDead);
        std::erase_if(lateUpdaters_, isDead);

        // Erasing the owning pointer deletes the component. This covers those destroyed on their
        // own, whose object lives on.
        for (const auto& h : components)
            if (Component* c = h.get(); c && deadSet.count(c)) {
                auto& list = c->owner_->components_;
                std::erase_if(list, [&](const auto& p) { return p.get() == c; });
            }
        for (GameObject* o : freed)
            if (Registry::global().find(o->id()) == o) {
                std::unique_ptr<GameObject> owned = detach(*o);  // frees the subtree, unless the pool keeps it
                // A copy is worth keeping only while its source still exists; otherwise `owned`
                // frees the tree at the end of this step.
                if (Registry::global().find(o->copiedFrom_)) pool_.keep(o->copiedFrom_, std::move(owned));
            }
    }
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(int buildIndex, SceneBuilder builder) { scenes_[buildIndex] = std::move(builder); }

void Engine::loadScene(int buildIndex) {
    // Replaces any load already pending, a background one included.
    pendingScene_ = buildIndex;
    pendingFrames_ = 0;
}

void Engine::loadSceneAsync(int buildIndex) {
    if (pendingScene_ >= 0) return;  // a load is already under way
    pendingScene_ = buildIndex;
    pendingFrames_ = kBackgroundLoadFrames;
}

void Engine::switchScene(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) {
        // An unknown index leaves the current scene running, since nothing has been destroyed yet.
        Log::error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    for (auto& r : roots_)
        if (!r->keptAcrossLoads_) destroy(*r);
    flushDestroyed();
    // Done after the flush, when templates destroyed with the old scene no longer appear in the
    // registry.
    pool_.dropOrphans();
    // Must be set before the builder runs, because new roots take their scene_ from it.
    activeScene_ = buildIndex;
    if (sceneListener_) sceneListener_(buildIndex);
    // The new scene's objects wake only after the builder has returned, so awake() can find all of
    // them.
    Batch batch(*this);
    it->second(*this);
}

// ---------------------------------------------------------------- errors

void Engine::reportError(const Component& component, const char* what, const std::string& message) {
    // Every error counts, but each pair of component and stage is logged once: an update() failing
    // in 100 frames raises errorCount_ by 100 and writes one line.
    ++errorCount_;
    if (!reported_.insert({component.id(), what}).second) return;
    Log::error("engine error in " + std::string(component.typeName()) + " on " + component.gameObject().path() +
              " during " + what + ": " + message);
}

}  // namespace kerb
