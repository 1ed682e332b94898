/*
 * Passes what a component asks for, such as a scheduled call or an enabled change, on to the
 * engine of the object that owns it. transform(), engine() and the scheduling calls follow owner_
 * unchecked, so the component must already be attached.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kerb {

// owner_ and the lifecycle flags keep their defaults, so a clone starts unattached and gets its
// own awake() and start().
Component::Component(const Component& other) : EngineObject(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

Engine& Component::engine() const { return owner_->engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && awakened_) engine().componentEnabledChanged(*this);
}

void Component::invoke(std::function<void()> fn, float delay) {
    engine().scheduler().invoke(*this, std::move(fn), engine().clock().time(), delay);
}

void Component::invokeRepeating(std::function<void()> fn, float firstDelay, float interval) {
    engine().scheduler().invokeRepeating(*this, std::move(fn), engine().clock().time(), firstDelay, interval);
}

void Component::startRoutine(Routine routine) {
    engine().scheduler().start(*this, std::move(routine), engine().clock().time(), engine().clock().frameCount());
}

}  // namespace kerb
