/*
 * Makes a type's default component at the first question about it and answers later questions from
 * the same entry.
 */
#include "platform/content/component_prototypes.h"

#include "platform/core/engine_error.h"

namespace kerb {

ComponentPrototypes::Entry& ComponentPrototypes::entry(const ComponentType& type) {
    auto [it, added] = entries_.try_emplace(&type);
    if (added && type.create) {
        it->second.prototype = type.create();
        try {
            // The trial clone is dropped at once; a type whose clone throws EngineError counts as
            // not copyable.
            it->second.copyable = it->second.prototype->clone() != nullptr;
        } catch (const EngineError&) {
            it->second.copyable = false;
        }
    }
    return it->second;
}

Component* ComponentPrototypes::get(const ComponentType& type) { return entry(type).prototype.get(); }

bool ComponentPrototypes::copyable(const ComponentType& type) { return entry(type).copyable; }

}  // namespace kerb
