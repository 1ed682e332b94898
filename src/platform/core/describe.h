#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/handle.h"

namespace kerb {

class GameObject;

// An asset named in content/ (a clip, mesh, material, texture or font). The name is what the scene file
// says; the module that plays or draws it resolves it.
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AssetRef&, const AssetRef&) = default;
};

// A colour with channels 0..1.
using Color = glm::vec4;

// One entry of a control's call list (a button's on-click list): an operation of a component on a target
// object, with an optional integer argument. Resolved by name when the control fires.
struct ControlCall {
    Handle<GameObject> target;
    std::string component;
    std::string operation;
    bool hasArgument = false;
    int argument = 0;
};

namespace detail {
template <class V> constexpr FieldKind kindOf();
template <> constexpr FieldKind kindOf<bool>() { return FieldKind::Bool; }
template <> constexpr FieldKind kindOf<int>() { return FieldKind::Int; }
template <> constexpr FieldKind kindOf<float>() { return FieldKind::Float; }
template <> constexpr FieldKind kindOf<std::string>() { return FieldKind::String; }
template <> constexpr FieldKind kindOf<glm::vec3>() { return FieldKind::Vec3; }
template <> constexpr FieldKind kindOf<glm::vec4>() { return FieldKind::Color; }
template <> constexpr FieldKind kindOf<Handle<GameObject>>() { return FieldKind::Object; }
template <> constexpr FieldKind kindOf<ControlCall>() { return FieldKind::Call; }

template <class V> struct IsComponentHandle : std::false_type {};
template <class C> struct IsComponentHandle<Handle<C>> : std::bool_constant<!std::is_same_v<C, GameObject>> {
    using Type = C;
};
}  // namespace detail

// Filled by a component's `static void describe(Describe<T>&)`: its scene-set fields, its control
// operations and its scene contract. Defaults stay in the component's code.
template <class T>
class Describe {
public:
    explicit Describe(ComponentType& type) : type_(type) {}

    template <class V>
    Describe& field(const char* name, V T::*member, const char* assetKind = "") {
        FieldInfo f;
        f.name = name;
        setKind<V>(f, assetKind);
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    template <class V>
    Describe& field(const char* name, std::vector<V> T::*member, const char* assetKind = "") {
        FieldInfo f;
        f.name = name;
        f.isList = true;
        setKind<V>(f, assetKind);
        f.size = [member](Component& c) { return (static_cast<T&>(c).*member).size(); };
        f.resize = [member](Component& c, size_t n) { (static_cast<T&>(c).*member).resize(n); };
        f.element = [member](Component& c, size_t i) -> void* { return &(static_cast<T&>(c).*member)[i]; };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    Describe& op(const char* name, void (T::*fn)()) {
        type_.operations.push_back({name, false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    Describe& op(const char* name, void (T::*fn)(int)) {
        type_.operations.push_back({name, true, [fn](Component& c, int arg) { (static_cast<T&>(c).*fn)(arg); }});
        return *this;
    }

    // A scene-contract rule; `check` reports each violation it finds.
    Describe& contract(std::function<void(const T&, ContractReport&)> check) {
        type_.contract.push_back(
            [check](const Component& c, ContractReport& r) { check(static_cast<const T&>(c), r); });
        return *this;
    }

private:
    template <class V>
    static void setKind(FieldInfo& f, const char* assetKind) {
        if constexpr (std::is_same_v<V, AssetRef>) {
            f.kind = FieldKind::Asset;
            f.refType = assetKind;
        } else if constexpr (detail::IsComponentHandle<V>::value) {
            using C = typename detail::IsComponentHandle<V>::Type;
            f.kind = FieldKind::ComponentRef;
            f.refType = C::kType;
            f.accepts = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        } else {
            f.kind = detail::kindOf<V>();
        }
    }
    ComponentType& type_;
};

}  // namespace kerb
