/*
 * Looks up a type's own fields and operations by exact name; the first match wins, and `base` is
 * not searched.
 */
#include "platform/core/component_type.h"

namespace kerb {

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view opName) const {
    for (const OperationInfo& o : operations)
        if (o.name == opName) return &o;
    return nullptr;
}

}  // namespace kerb
