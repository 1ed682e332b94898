/*
 * Registers the menu components in an empty registry and checks that each listed control operation
 * exists with the right argument form.
 */
#include "game/menu/menu_components.h"

#include <gtest/gtest.h>

#include "platform/core/type_registry.h"

namespace kerb::test {
namespace {

TEST(MenuComponentsTest, RegistersEveryMenuTypeWithItsControlOperations) {
    TypeRegistry registry;
    game::registerMenuComponents(registry);
    struct Case {
        const char* type;
        const char* operation;
        bool takesInt;
    };
    const Case cases[] = {
        {"Menumanager", "levelselection", true},      {"Menumanager", "planeselection", true},
        {"Menumanager", "switchSoundStatus", false},  {"ScrollbarIncrementer", "Increment", false},
        {"PlaySound", "PlayCompleteSound", false},
    };
    for (const Case& c : cases) {
        // Names the component in every failure of this round, since the cases share the same
        // checks.
        SCOPED_TRACE(c.type);
        const ComponentType* type = registry.find(c.type);
        ASSERT_NE(type, nullptr);
        const OperationInfo* op = type->operation(c.operation);
        ASSERT_NE(op, nullptr) << c.operation;
        EXPECT_EQ(op->takesInt, c.takesInt);
    }
    // Checked apart from the table because no operation of this type is tested here.
    EXPECT_NE(registry.find("MyAudioSettings"), nullptr);
}

}  // namespace
}  // namespace kerb::test
