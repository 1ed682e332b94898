#pragma once
#include <map>
#include <memory>

#include "platform/core/component.h"

namespace kerb {

// One default-made component per type, never attached to an object: it shows what a type's fields hold
// when a file does not set them, and answers questions asked before anything is built (does a reference
// field accept this type, can this type be copied into a template's copies).
class ComponentPrototypes {
public:
    // Null when the type cannot be made without arguments. Not const only because field descriptions
    // reach fields through non-const components; nothing may change a prototype.
    Component* get(const ComponentType& type);
    bool copyable(const ComponentType& type);

private:
    struct Entry {
        std::unique_ptr<Component> prototype;
        bool copyable = false;
    };
    Entry& entry(const ComponentType& type);
    std::map<const ComponentType*, Entry> entries_;
};

}  // namespace kerb
