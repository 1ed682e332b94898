#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace kerb::test {

// Sets a scene field by its registered name, the way the scene loader does (some are private).
template <class V>
void setField(Component& c, std::string_view name, V value) {
    const FieldInfo* f = c.type().field(name);
    ASSERT_NE(f, nullptr) << c.typeName() << " has no field " << name;
    ASSERT_FALSE(f->isList);
    *static_cast<V*>(f->address(c)) = std::move(value);
}

// What the content check would report for one component.
inline std::vector<std::string> contractViolations(const Component& c) {
    ContractReport report;
    for (const ContractCheck& rule : c.type().contract) rule(c, report);
    return report.violations();
}

// Runs a control operation by name, the way a button's on-click entry does.
inline void invokeOperation(Component& c, std::string_view name, int argument = 0) {
    const OperationInfo* op = c.type().operation(name);
    ASSERT_NE(op, nullptr) << c.typeName() << " has no operation " << name;
    op->call(c, argument);
}

}  // namespace kerb::test
