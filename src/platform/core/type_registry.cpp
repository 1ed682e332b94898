/*
 * Maps type names to ComponentType addresses; the types are not copied, so each must outlive its
 * entry here.
 */
#include "platform/core/type_registry.h"

#include <cassert>

namespace kerb {

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry r;
    return r;
}

void TypeRegistry::add(const ComponentType& type) {
    // Adding the same type again changes nothing; emplace() keeps the first entry for a name.
    auto [it, inserted] = types_.emplace(type.name, &type);
    assert((inserted || it->second == &type) && "two component types with one name");
    (void)it;
    (void)inserted;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (const auto& [name, type] : types_) out.push_back(type);
    return out;
}

}  // namespace kerb
