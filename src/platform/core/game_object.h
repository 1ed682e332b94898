#pragma once
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/engine_object.h"
#include "platform/core/transform.h"

namespace kerb {

class Engine;

// A node of the scene tree: name, tag, layer, own active flag, ordered children, a transform and
// components. Created and destroyed through the Engine; destruction is deferred to the end of the frame.
class GameObject : public EngineObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Own flag and every ancestor's. Template objects are never active in the hierarchy.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyPending() const { return destroyPending_; }
    bool isTemplate() const { return isTemplate_; }

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject& child(size_t index) const { return *children_.at(index); }
    // The first direct child with this name, or null.
    GameObject* findChild(std::string_view name) const;
    // A descendant by relative path "a/b/c", or null.
    GameObject* findPath(std::string_view path) const;
    // Moves under `newParent` (null: a root of the same scene), keeping the world pose.
    void setParent(GameObject* newParent, bool keepWorldPose = true);
    // "/Root/Child/Leaf".
    std::string path() const;
    bool isDescendantOf(const GameObject& ancestor) const;

    // This object if active, then its active descendants depth first, in child order.
    std::vector<GameObject*> activeDescendants();

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& attach(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        const ComponentType* type = ownType<T>();
        for (const auto& c : components_)
            if (T* t = as<T>(c.get(), type); t && !c->destroyPending_) return t;
        return nullptr;
    }
    // On this object or its descendants (active ones only unless includeInactive), depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class CopyPool;
    // Whether T has a type of its own: abstract bases such as Collider have none.
    template <class T>
    static constexpr bool kOwnType = requires { requires std::is_same_v<typename T::ComponentClass, T>; };
    // T's own type, or null without one. Asked once before a walk along components, not for each of them.
    template <class T>
    static const ComponentType* ownType() {
        if constexpr (kOwnType<T>) return &T::staticType();
        return nullptr;
    }
    // `c` (one of this object's components) as a T, or null; `type` is ownType<T>(). A component class
    // with a type of its own is found by walking the bases of the type kept at attach() (a pointer
    // comparison each), far cheaper than a dynamic_cast or even a call of type(); other classes fall back
    // to the cast.
    template <class T>
    static T* as(Component* c, const ComponentType* type) {
        if constexpr (kOwnType<T>)
            return c->type_->is(*type) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        const ComponentType* type = ownType<T>();
        for (const auto& c : components_)
            if (T* t = as<T>(c.get(), type); t && !c->destroyPending_) out.push_back(t);
        for (const auto& ch : children_) ch->collect<T>(out, includeInactive);
    }
    void collectActive(std::vector<GameObject*>& out);

    // A copy built into a pooled one sets every field below again (Engine::copyTree): a new one must be
    // set there too.
    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool isTemplate_ = false;
    bool keptAcrossLoads_ = false;
    bool notedForActivation_ = false;
    int scene_ = 0;
    ObjectId copiedFrom_;  // the template of a copy's root, whose pool it goes to when destroyed
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyPending_ && !owner_->destroyPending();
}

}  // namespace kerb
