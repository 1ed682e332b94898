/*
 * Edits and searches the scene tree, in which an object owns its children and components and the
 * Engine owns the roots. A change of own flag or parent works out anew whether the object is
 * active in the hierarchy, and only a difference goes to Engine::propagateActive. Lookups by name
 * or component type pass over what is marked for destruction, since it stays in the tree until the
 * frame ends.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace kerb {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) { engine_->retag(*this, std::move(tag)); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent unless it is a template, which keeps templates
    // inactive whatever their own flag says.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : !isTemplate_;
    bool now = active && parentActive;
    if (now != activeInHierarchy_) engine_->propagateActive(*this, now);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name && !c->destroyPending_) return c.get();
    return nullptr;
}

GameObject* GameObject::findPath(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        // Empty steps are skipped, so "/a//b/" finds the same object as "a/b", and an empty path
        // gives this object.
        if (!head.empty()) at = at->findChild(head);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // Read before the detach, while the old parent still defines the world pose.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    std::unique_ptr<GameObject> self = engine_->detach(*this);
    parent_ = newParent;
    if (newParent) {
        scene_ = newParent->scene_;
        newParent->children_.push_back(std::move(self));
    } else {
        engine_->roots_.push_back(std::move(self));
    }
    // World values worked out under the old parent no longer hold, so they are marked before the
    // pose is written back.
    transform_.markStale(Transform::kAllStale);
    if (keepWorldPose) transform_.setPositionAndRotation(pos, rot);
    bool now = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : !isTemplate_);
    if (now != activeInHierarchy_) engine_->propagateActive(*this, now);
}

std::string GameObject::path() const {
    std::string p = parent_ ? parent_->path() : std::string();
    return p + "/" + name_;
}

bool GameObject::isDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* at = parent_; at; at = at->parent_)
        if (at == &ancestor) return true;
    return false;
}

std::vector<GameObject*> GameObject::activeDescendants() {
    std::vector<GameObject*> out;
    collectActive(out);
    return out;
}

void GameObject::collectActive(std::vector<GameObject*>& out) {
    if (!activeInHierarchy_ || destroyPending_) return;
    out.push_back(this);
    for (auto& c : children_) c->collectActive(out);
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // The typed lookups read type_ without a check, so it is set before the component joins the
    // list.
    c.type_ = &c.type();
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        // Inside a batch the object is only noted and activation waits; otherwise the component is
        // activated at once.
        if (engine_->inBatch())
            engine_->noteForActivation(*this);
        else
            engine_->activateComponent(c);
    }
    return c;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->typeName() == typeName && !c->destroyPending_) return c.get();
    return nullptr;
}

}  // namespace kerb
