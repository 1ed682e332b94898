#pragma once
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/copy_pool.h"
#include "platform/core/engine_system.h"
#include "platform/core/frame_clock.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scheduler.h"
#include "platform/core/session_state.h"

namespace kerb {

// The scene tree, the frame loop and everything that runs between frames.
//
// One frame, in this order (frame(step)):
//   1. input                      systems' beginFrame()
//   2. first runs                 start() of components created since the last frame
//   3. physics steps              0 to 8 fixed steps of 0.02 s of scaled time from an accumulator; each:
//                                 fixedUpdate() of every component, then the systems' physicsStep(), which
//                                 steps the world once and dispatches its buffered trigger notices
//   4. first runs                 of components created during the physics steps
//   5. per-frame calls            update()
//   6. scheduler                  due delayed calls, repeating calls and routines, in scaled time
//   7. late calls                 lateUpdate()
//   8. render                     systems' render(), then their beforeDestruction() (the physics sends
//                                 the leave notices of colliders disabled or destroyed since its step)
//   9. destruction                objects and components destroyed this frame: onDisable(), onDestroy(),
//                                 then freed (a copy of a template is kept for its next copy, see
//                                 CopyPool); their handles read empty
//  10. scene switch               a pending load (at once, or a background load whose frames are over)
//
// Every pass walks a snapshot: what is created during a pass joins the next one; what is destroyed
// during a pass is skipped. Any EngineError or other exception thrown by a callback is caught at the
// callback, logged once with component, object path and callback, and the frame goes on.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (there is one at a time).
    static Engine& current();

    // --- objects
    // A new active object under `parent` (a root of the current scene when null).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A template: a tree that is never active itself and is copied by instantiate().
    GameObject& createTemplate(std::string name);
    GameObject* findTemplate(std::string_view name) const;
    // Copies `source` (a template or any object) with its components and field values. References that
    // point inside the copied tree are remapped to the copy; references outside stay.
    // A copy whose root is destroyed is kept in the pool of its template (see CopyPool), and the next copy
    // of that template is built into it: to every callback, handle and list a fresh copy all the same.
    GameObject& instantiate(const GameObject& source, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& source, glm::vec3 position, glm::quat rotation, GameObject* parent = nullptr);
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Keep a root object when scenes switch.
    void keepAcrossLoads(GameObject& root);
    const CopyPool& copyPool() const { return pool_; }

    // Active objects only, depth first from the roots in creation order.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The same objects in no particular order, for a caller that only looks at each: putting them in
    // order costs a walk up each one's parents and along its siblings. `visit(const GameObject&)` must
    // not create, destroy or retag objects. A template, as it runs for every car every frame.
    template <class Visit>
    void forEachWithTag(std::string_view tag, Visit&& visit) const {
        auto it = tagged_.find(tag);
        if (it == tagged_.end()) return;
        for (const GameObject* o : it->second)
            if (o->activeInHierarchy() && !o->destroyPending()) visit(*o);
    }
    // Hierarchy order: the chain of sibling positions from the root down, compared as a sequence.
    static std::vector<size_t> hierarchyPlace(const GameObject& o);
    static bool comesFirst(const GameObject& a, const GameObject& b);
    GameObject* find(std::string_view name) const;
    // By absolute path "/Root/Child".
    GameObject* findPath(std::string_view path) const;
    template <class T>
    T* findObjectOfType() const {
        for (const auto& r : roots_)
            if (T* t = r->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Objects created inside a batch get their created callbacks together when the outermost batch ends,
    // in hierarchy order, so a whole scene or copy is built before any of it runs.
    class Batch {
    public:
        explicit Batch(Engine& e) : engine_(e) { ++engine_.batchDepth_; }
        ~Batch() { engine_.endBatch(); }
        Batch(const Batch&) = delete;

    private:
        Engine& engine_;
    };

    // --- time, random, scheduling
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- class-wide state of this run (see SessionState); fresh with every engine
    SessionState& session() { return session_; }

    // --- the frame
    void frame(float unscaledStep);

    // --- scenes by build index
    using SceneBuilder = std::function<void(Engine&)>;
    void registerScene(int buildIndex, SceneBuilder builder);
    bool hasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
    // Switch at the end of this frame.
    void loadScene(int buildIndex);
    // Keep running the current scene for a few frames, then switch.
    void loadSceneAsync(int buildIndex);
    bool loadPending() const { return pendingScene_ >= 0; }
    int activeScene() const { return activeScene_; }
    static constexpr int kBackgroundLoadFrames = 3;
    // Told the build index just before a scene is built (the old one is gone by then).
    void setSceneListener(std::function<void(int buildIndex)> listener) { sceneListener_ = std::move(listener); }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- systems
    template <class S>
    S& addSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        // Each frame hook is called on the systems that have one of their own, in the order they were
        // added. One of a class derived from S may have any, and a hook S declares private cannot be
        // looked at: either way the system gets it.
        const bool exactly = typeid(ref) == typeid(S);
        auto join = [&](std::vector<EngineSystem*>& hooked, bool inherited) {
            if (!exactly || !inherited) hooked.push_back(&ref);
        };
        using Plain = void (EngineSystem::*)();
        using Stepping = void (EngineSystem::*)(float);
        join(beginFrameHooked_, requires { requires std::is_same_v<decltype(&S::beginFrame), Plain>; });
        join(physicsStepHooked_, requires { requires std::is_same_v<decltype(&S::physicsStep), Stepping>; });
        join(renderHooked_, requires { requires std::is_same_v<decltype(&S::render), Plain>; });
        join(beforeDestructionHooked_, requires { requires std::is_same_v<decltype(&S::beforeDestruction), Plain>; });
        join(endFrameHooked_, requires { requires std::is_same_v<decltype(&S::endFrame), Plain>; });
        systems_.push_back(std::move(system));
        foundSystems_.clear();
        return ref;
    }
    // The first system that is an S, or null. Asked for many times a frame (every sound's state, every
    // ray), so the answer is kept per type until the systems change.
    template <class S>
    S* system() const {
        const size_t slot = systemSlot<S>();
        if (slot >= foundSystems_.size()) foundSystems_.resize(slot + 1);
        FoundSystem& found = foundSystems_[slot];
        if (!found.known) {
            found.known = true;
            found.system = nullptr;
            for (const auto& s : systems_)
                if (auto* t = dynamic_cast<S*>(s.get())) {
                    found.system = t;
                    break;
                }
        }
        return static_cast<S*>(found.system);
    }

    // --- errors
    // Runs `fn` as callback `what` of `component`, catching and logging what it throws. A template, so
    // that the engine's own calls of every component every frame go straight to the callback.
    template <class Fn>
    void guard(Component& component, const char* what, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportError(component, what, e.what());
        }
    }
    void reportError(const Component& component, const char* what, const std::string& message);
    int errorCount() const { return errorCount_; }

private:
    friend class GameObject;
    friend class Component;

    bool inBatch() const { return batchDepth_ > 0; }
    void endBatch();
    void noteForActivation(GameObject& object);
    void activateComponents(GameObject& object);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void propagateActive(GameObject& object, bool active);
    void componentEnabledChanged(Component& c);
    void runStarts();
    template <class Fn>
    void runList(std::vector<Component*>& list, const char* what, Fn call);
    void flushDestroyed();
    void tearDown(GameObject& object, std::vector<Component*>& dead);
    void tearDown(Component& c);
    void switchScene(int buildIndex);
    void retag(GameObject& object, std::string tag);
    void untag(GameObject& object);
    GameObject& copyTree(const GameObject& source, GameObject* parent, std::vector<std::pair<ObjectId, ObjectId>>& remap,
                         std::vector<Component*>& copies, CopyPool::Spare* spare, GameObject* into, size_t& kept);
    GameObject& revive(CopyPool::Spare& spare, GameObject& object, const std::string& name, GameObject* parent);
    std::unique_ptr<GameObject> detach(GameObject& object);

    // First member, so that it outlives everything else: destroyed callbacks may still read it.
    SessionState session_;
    FrameClock clock_;
    Random random_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> beginFrameHooked_, physicsStepHooked_, renderHooked_, beforeDestructionHooked_, endFrameHooked_;
    struct FoundSystem {
        void* system = nullptr;
        bool known = false;
    };
    mutable std::vector<FoundSystem> foundSystems_;  // by systemSlot<S>()
    // A small number of its own for each system type asked for.
    static size_t nextSystemSlot();
    template <class S>
    static size_t systemSlot() {
        static const size_t slot = nextSystemSlot();
        return slot;
    }
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    CopyPool pool_;
    std::vector<std::pair<ObjectId, ObjectId>> remapScratch_;
    std::vector<Component*> copiesScratch_;

    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    std::vector<Component*> runScratch_;  // runList's snapshot, its memory kept from list to list
    std::vector<Handle<Component>> pendingStarts_;
    std::vector<Handle<GameObject>> batchObjects_;
    int batchDepth_ = 0;
    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;

    // Scene objects by tag ("Untagged" and templates left out), so that finding by tag does not walk
    // the whole tree every frame.
    // Looked up by the string_view asked for, with no string made for it.
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagged_;

    std::map<int, SceneBuilder> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int pendingFrames_ = 0;
    std::function<void(int)> sceneListener_;
    bool quitRequested_ = false;

    std::set<std::pair<ObjectId, std::string>> reported_;
    int errorCount_ = 0;
};

}  // namespace kerb
