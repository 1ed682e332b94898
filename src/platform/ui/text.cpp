/*
 * Describes the label's scene fields, fills `text` from the string table when the label awakes,
 * and clamps both colours on setting and on reading.
 */
#include "platform/ui/text.h"

#include "platform/core/engine.h"
#include "platform/core/string_table.h"
#include "platform/ui/ui_color.h"

namespace kerb {

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text)
        .field("key", &Text::key)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("color", &Text::color_)
        .field("outline", &Text::outline_)
        .contract([](const Text& t, ContractReport& r) {
            // `alignment` is a plain int, so a scene can hold a number that no enumerator has.
            if (t.alignment < UpperLeft || t.alignment > LowerRight)
                r.violation("Text alignment " + std::to_string(t.alignment) + " is not within 0..8");
            // Without a string table the key cannot be checked, and the contract lets it pass.
            const StringTable* strings = t.engine().system<StringTable>();
            if (!t.key.empty() && strings && !strings->has(t.key)) r.violation("Text key \"" + t.key + "\" has no text in the string table");
        });
}

void Text::awake() {
    if (key.empty()) return;
    // Replaces any text the scene gave along with the key; with no string table, that text stays.
    // Changing `key` afterwards does not look it up again here.
    if (const StringTable* strings = engine().system<StringTable>()) text = strings->text(key);
}

Color Text::color() const { return clampColor(color_); }
void Text::setColor(Color c) { color_ = clampColor(c); }
Color Text::outline() const { return clampColor(outline_); }
void Text::setOutline(Color c) { outline_ = clampColor(c); }

}  // namespace kerb
