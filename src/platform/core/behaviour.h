#pragma once
#include <memory>
#include <new>
#include <typeinfo>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/core/session_state.h"

namespace kerb {

// Base of every concrete component: `class Foo : public Behaviour<Foo>`, with
//   static constexpr const char* kType = "Foo";
//   static void describe(Describe<Foo>&);      // optional: fields, operations, contract
// It detects which callbacks Foo overrides, copies Foo for templates, and gives member-function
// scheduling: invoke(&Foo::op, 1.0f). Base lets a family share an abstract base (Behaviour<Box, Collider>).
template <class T, class Base = Component>
class Behaviour : public Base {
public:
    // The class whose type staticType() describes: a class that derives from T without a Behaviour of
    // its own has no type of its own.
    using ComponentClass = T;

    static const ComponentType& staticType() {
        static const ComponentType t = [] {
            ComponentType type;
            type.name = T::kType;
            if constexpr (requires { Base::staticType(); }) type.base = &Base::staticType();
            if constexpr (std::is_default_constructible_v<T>)
                type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
            if constexpr (requires(Describe<T>& d) { T::describe(d); }) {
                Describe<T> d(type);
                T::describe(d);
            }
            return type;
        }();
        return t;
    }
    const ComponentType& type() const override { return staticType(); }

    Component::Callbacks callbacks() const override {
        return {!std::is_same_v<decltype(&T::update), void (Component::*)()>,
                !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>,
                !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>};
    }

    std::unique_ptr<Component> clone() const override {
        if constexpr (std::is_copy_constructible_v<T>) {
            return std::make_unique<T>(static_cast<const T&>(*this));
        } else {
            throw EngineError(std::string(T::kType) + " cannot be copied");
        }
    }
    const std::type_info& cloneClass() const override { return typeid(T); }
    Component* cloneInto(void* memory) const override {
        if constexpr (std::is_copy_constructible_v<T>) {
            return new (memory) T(static_cast<const T&>(*this));
        } else {
            throw EngineError(std::string(T::kType) + " cannot be copied");
        }
    }
    void* endLifeKeepingMemory() override {
        // Memory from a plain new of a T only: not a class derived from T, nor an over-aligned one.
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            return nullptr;
        } else {
            if (typeid(*this) != typeid(T)) return nullptr;
            T* self = static_cast<T*>(this);
            self->~T();
            return self;
        }
    }

    using Component::invoke;
    using Component::invokeRepeating;
    void invoke(void (T::*fn)(), float delay) {
        T* self = static_cast<T*>(this);
        Component::invoke([self, fn] { (self->*fn)(); }, delay);
    }
    void invokeRepeating(void (T::*fn)(), float firstDelay, float interval) {
        T* self = static_cast<T*>(this);
        Component::invokeRepeating([self, fn] { (self->*fn)(); }, firstDelay, interval);
    }
};

// The type of an abstract family of components (Collider, Renderer), for the family's staticType():
// never created, it is the base of its members' types, so that looking a member up by the family's
// class walks up the types instead of casting.
template <class Family>
const ComponentType& familyType(const char* name) {
    static const ComponentType type = [name] {
        ComponentType t;
        t.name = name;
        return t;
    }();
    return type;
}

// The class-wide `Instance` pattern: a component stores itself as the one instance of its class, and
// others read it through Instance(). The handle reads empty once that component is destroyed. It is kept
// in the engine's session, so a new engine or a session reset starts without one.
template <class T>
class ClassInstance {
public:
    static Handle<T> Instance() { return slot(); }

protected:
    static void storeInstance(T& self) { slot() = Handle<T>(&self); }
    static bool hasLiveInstance() { return bool(slot()); }

private:
    struct Slot {
        Handle<T> instance;
    };
    static Handle<T>& slot() { return currentSession().get<Slot>().instance; }
};

}  // namespace kerb
