#pragma once
#include <string>
#include <type_traits>

#include "platform/core/engine_error.h"
#include "platform/core/engine_object.h"
#include "platform/core/registry.h"

namespace kerb {

// The untyped part of a handle, so that the content loader and the template copier can read and
// write references without knowing the component type.
struct HandleBase {
    ObjectId id;
};

// A reference to a scene object or component that reads empty once the target is destroyed,
// instead of dangling. Dereferencing an empty handle raises an EngineError.
template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { id = target ? static_cast<const EngineObject*>(target)->id() : ObjectId{}; }
    Handle(T& target) : Handle(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    T* get() const { return static_cast<T*>(Registry::global().find(id)); }
    T& operator*() const { return deref(); }
    T* operator->() const { return &deref(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& other) const { return id == other.id; }
    void reset() { id = ObjectId{}; }

private:
    T& deref() const {
        T* target = get();
        if (!target) throw EngineError(id.empty() ? "reference is not set" : "reference to a destroyed object");
        return *target;
    }
};

}  // namespace kerb
