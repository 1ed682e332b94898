/*
 * Checks the value rules of single widgets, made without an engine or a scene, and the type
 * information registered for them. Values are set through setters, public fields or the type's
 * field table, and read back through getters.
 */
#include <gtest/gtest.h>

#include "platform/core/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"

namespace kerb::test {
namespace {

// Writes a field through the type's field table, bypassing the setter. The name must exist, and V
// must be exactly the field's type, because the address is untyped: passing 3 for a float field
// would write an int's bytes.
template <class T, class V>
void setField(T& component, const char* name, V value) {
    *static_cast<V*>(T::staticType().field(name)->address(component)) = value;
}

TEST(Widgets, FillAmountAndColourStayWithinZeroToOne) {
    Image image;
    image.setFillAmount(1.7f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    image.setFillAmount(-0.2f);
    EXPECT_EQ(image.fillAmount(), 0.0f);
    setField(image, "fillAmount", 3.0f);
    EXPECT_EQ(image.fillAmount(), 1.0f) << "a scene value is clamped too";

    // The fade image is set to black with alpha 255: fully opaque black.
    const Color set(0, 0, 0, 255), drawn(0, 0, 0, 1);
    image.setColor(set);
    EXPECT_EQ(image.color(), drawn);
    RawImage raw;
    raw.setColor({2, -1, 0.5f, 1});
    EXPECT_EQ(raw.color(), Color(1, 0, 0.5f, 1));
    Text text;
    setField(text, "color", set);
    EXPECT_EQ(text.color(), drawn);
}

TEST(Widgets, SliderClampsToItsRangeAndRoundsWholeNumbers) {
    struct Case {
        float min, max;
        bool whole;
        float set, value;
    };
    // Rounding and clamping together: 3.6 becomes 4, and 12.4 ends at the maximum of 10.
    for (Case c : {Case{0, 1, false, 0.25f, 0.25f}, Case{0, 1, false, -0.01f, 0}, Case{0, 1, false, 7, 1},
                   Case{2, 10, false, 1, 2}, Case{0, 10, true, 3.6f, 4}, Case{0, 10, true, 12.4f, 10}}) {
        Slider s;
        s.minValue = c.min;
        s.maxValue = c.max;
        s.wholeNumbers = c.whole;
        s.setValue(c.set);
        EXPECT_EQ(s.value(), c.value) << c.min << ".." << c.max << " set " << c.set;
    }
    Slider fuel;
    fuel.setValue(0.5f);
    EXPECT_EQ(fuel.normalizedValue(), 0.5f);
    // The range changes after the value was set, so the limit has to hold on reading too, not only
    // in setValue.
    fuel.maxValue = 0.25f;
    EXPECT_EQ(fuel.value(), 0.25f) << "a narrowed range clamps the value it holds";
}

TEST(Widgets, ScrollbarClampsAndSnapsToItsSteps) {
    Scrollbar bar;
    // Eight steps reach 0.944; the ninth would make 1.062.
    for (int press = 0; press < 9; ++press) bar.setValue(bar.value() + 0.118f);
    EXPECT_EQ(bar.value(), 1.0f) << "the ninth step of 0.118 clamps at the end";
    bar.setValue(-3);
    EXPECT_EQ(bar.value(), 0.0f);
    // Five steps include both ends, so they lie 0.25 apart: 0, 0.25, 0.5, 0.75, 1. The nearest to
    // 0.3 is 0.25.
    bar.numberOfSteps = 5;
    bar.setValue(0.3f);
    EXPECT_EQ(bar.value(), 0.25f);
    bar.setSize(1.5f);
    EXPECT_EQ(bar.size(), 1.0f);
}

TEST(Widgets, RegistrationNamesEveryWidget) {
    TypeRegistry registry;
    registerUiComponents(registry);
    for (const char* name : {"Canvas", "UiRect", "Image", "RawImage", "Text", "Slider", "Scrollbar", "Button", "Mask"}) {
        const ComponentType* t = registry.find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->create) << name;
    }
    EXPECT_EQ(registry.find("Image")->field("sprite")->refType, "sprite");
    EXPECT_EQ(registry.find("Button")->field("onClick")->kind, FieldKind::Call);
}

}  // namespace
}  // namespace kerb::test
