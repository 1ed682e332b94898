#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_type.h"

namespace kerb {

// Every component type that scene files may name, by its type name. Each module registers its own
// types once at start-up (registerXxxComponents(TypeRegistry&)).
class TypeRegistry {
public:
    static TypeRegistry& global();

    template <class T>
    void add() {
        add(T::staticType());
    }
    void add(const ComponentType& type);
    const ComponentType* find(std::string_view name) const;
    std::vector<const ComponentType*> all() const;

private:
    std::map<std::string, const ComponentType*, std::less<>> types_;
};

}  // namespace kerb
