#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerb {

class Component;
class GameObject;

// What a field holds. Lists hold elements of the same kinds.
enum class FieldKind { Bool, Int, Float, String, Vec3, Color, Object, ComponentRef, Asset, Call };

// One scene-set field of a component type: how to find it inside a component.
// Scalars are reached through `address`; lists through size / resize / element.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool isList = false;
    // ComponentRef: the component type's name; Asset: the asset kind ("clip", "mesh", ...).
    std::string refType;
    // ComponentRef: whether a component may be stored in this field.
    std::function<bool(const Component&)> accepts;
    std::function<void*(Component&)> address;
    std::function<size_t(Component&)> size;
    std::function<void(Component&, size_t)> resize;
    std::function<void*(Component&, size_t)> element;
};

// An operation that interface controls may invoke: none or one integer argument.
struct OperationInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int)> call;
};

// The collector of scene-contract violations: one readable line each.
class ContractReport {
public:
    void violation(std::string message) { violations_.push_back(std::move(message)); }
    const std::vector<std::string>& violations() const { return violations_; }

private:
    std::vector<std::string> violations_;
};

// A rule of the scene contract that a component relies on (named children, tags, array lengths...).
using ContractCheck = std::function<void(const Component&, ContractReport&)>;

// The one description of a component type, shared by the scene loader, the content check, the template
// copier and the interface controls.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<ContractCheck> contract;
    // The component type this one derives from, when it has one (Behaviour<Box, Base>).
    const ComponentType* base = nullptr;

    // Whether a component of this type is one of `other` (the same type or derived from it).
    bool is(const ComponentType& other) const {
        for (const ComponentType* at = this; at; at = at->base)
            if (at == &other) return true;
        return false;
    }
    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view opName) const;
};

}  // namespace kerb
