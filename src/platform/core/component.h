#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/component_type.h"
#include "platform/core/engine_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace kerb {

class Engine;
class GameObject;
class Transform;

// A behaviour attached to a scene object. The engine calls the callbacks below; a component only
// joins the per-frame, per-step and late lists when its type overrides those callbacks (see
// Behaviour<T>, which every concrete component derives from).
class Component : public EngineObject {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Defined in game_object.h, inline: the engine asks it of every component on its lists every frame.
    inline bool isActiveAndEnabled() const;

    virtual const ComponentType& type() const = 0;
    std::string_view typeName() const { return type().name; }

    // Lifecycle callbacks. "created" is awake(); "first run" is start().
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    // `other` is the collider component that entered, stays in or left this object's trigger volume.
    virtual void onTriggerEnter(Component& other) { (void)other; }
    virtual void onTriggerStay(Component& other) { (void)other; }
    virtual void onTriggerExit(Component& other) { (void)other; }
    virtual void onDestroy() {}

    // Scheduling on this component, in scaled seconds. The call ends early if the component's object is
    // deactivated or destroyed; it keeps running while the component is only disabled.
    void invoke(std::function<void()> fn, float delay);
    void invokeRepeating(std::function<void()> fn, float firstDelay, float interval);
    void startRoutine(Routine routine);

    // Which per-frame lists this component's type joins.
    struct Callbacks {
        bool update = false, fixedUpdate = false, lateUpdate = false;
    };
    virtual Callbacks callbacks() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    // For the pool of copies (CopyPool). The class clone() makes.
    virtual const std::type_info& cloneClass() const = 0;
    // The same copy as clone(), built in the memory of a component of cloneClass() whose life has ended.
    virtual Component* cloneInto(void* memory) const = 0;
    // Ends this component's life and returns its memory, for a later cloneInto(); null when the memory
    // cannot be kept (the component is then still alive, to be deleted as usual).
    virtual void* endLifeKeepingMemory() = 0;

private:
    friend class Engine;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;  // type(), kept by GameObject::attach for the lookups by class
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyPending_ = false;
};

}  // namespace kerb
