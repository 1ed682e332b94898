/*
 * Builds interface objects as scene nodes with UI components on them, all put on the UI layer. A
 * canvas is the root; everything else hangs under a parent the caller passes in. Plain rects do
 * the placing, and fills, panels and labels are rects with more added, while a button is a panel
 * with a label inside. Labels look their words up in the engine's string table and collect those
 * they can't find in one list shared by the whole program.
 */
#include "worldgen/ui_kit.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/string_table.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/legibility.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_color.h"
#include "platform/ui/ui_rect.h"

namespace kerb::worldgen {
namespace {

const Color kRim{0.02f, 0.02f, 0.03f, 1.0f};
const Color kInk{0.08f, 0.08f, 0.1f, 1.0f};

}  // namespace

GameObject& UiKit::canvas(std::string name) {
    GameObject& o = kit_.node(nullptr, std::move(name));
    o.setLayer(kit_.layers().ui);
    auto& c = o.addComponent<Canvas>();
    c.referenceWidth = kWidth;
    c.referenceHeight = kHeight;
    auto& r = o.addComponent<UiRect>();
    // Anchors at opposite corners with zero size make the rect span the whole canvas.
    r.anchorMin = {0, 0, 0};
    r.anchorMax = {1, 1, 0};
    r.size = {0, 0, 0};
    return o;
}

GameObject& UiKit::rect(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    GameObject& o = kit_.node(&parent, std::move(name), {offset.x, offset.y, 0.0f});
    o.setLayer(kit_.layers().ui);
    auto& r = o.addComponent<UiRect>();
    // Both anchors at one point keep the size fixed however large the parent is; the offset is the
    // node's own position.
    r.anchorMin = r.anchorMax = {anchor.x, anchor.y, 0.0f};
    r.size = {size.x, size.y, 0.0f};
    return o;
}

GameObject& UiKit::fill(GameObject& parent, std::string name) {
    // The zero size matters: once the anchors are spread below, the rect matches its parent
    // exactly.
    GameObject& o = rect(parent, std::move(name), kCentre, {0, 0}, {0, 0});
    auto* r = o.getComponent<UiRect>();
    r->anchorMin = {0, 0, 0};
    r->anchorMax = {1, 1, 0};
    return o;
}

GameObject& UiKit::panel(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                         Color color) {
    GameObject& o = rect(parent, std::move(name), anchor, offset, size);
    image(o, color);
    return o;
}

Text& UiKit::label(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                   std::string text, int fontSize, Color color) {
    GameObject& o = rect(parent, std::move(name), anchor, offset, size);
    auto& t = o.addComponent<Text>();
    // Words come from the string table, by key; digits, signs and single letters stand for themselves.
    const StringTable* strings = kit_.engine().system<StringTable>();
    // A known key wins even if it is a single letter. Otherwise two or more letters count as a
    // word: "x2" is shown as it stands, while "GO" is listed as unknown and the label gets neither
    // key nor text. Without a string table every such word is listed.
    if (strings && strings->has(text))
        t.key = std::move(text);
    else if (std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }) > 1)
        unknownTexts().push_back(o.path() + ": \"" + text + "\" is no key of the string table");
    else
        t.text = std::move(text);
    t.fontSize = fontSize;
    t.alignment = Text::MiddleCenter;
    t.setColor(color);
    // Where what it stands on leaves it hard to read (the world behind it, a see-through control), the
    // label gets a dark rim.
    if (legibility(t) < kReadable) t.setOutline(kRim);
    return t;
}

GameObject& UiKit::button(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                          std::string text, Color color, std::vector<ControlCall> calls) {
    GameObject& o = panel(parent, std::move(name), anchor, offset, size, color);
    o.addComponent<Button>().onClick = std::move(calls);
    if (!text.empty()) {
        // White letters, or dark ones where the button is a light, solid colour.
        Color ink = color.a >= 1.0f && contrastRatio(kInk, color) > contrastRatio(Color(1.0f), color) ? kInk : Color(1.0f);
        // The letters scale with the button's height, rounded down: a height of 60 gives 25.
        Text& t = label(o, "Label", kCentre, {0, 0}, size, std::move(text), int(size.y * 0.42f), ink);
        // Replaces the fixed size with a stretch over the button, so the label follows it if it is
        // resized later.
        t.gameObject().getComponent<UiRect>()->size = {0, 0, 0};
        t.gameObject().getComponent<UiRect>()->anchorMin = {0, 0, 0};
        t.gameObject().getComponent<UiRect>()->anchorMax = {1, 1, 0};
    }
    return o;
}

GameObject& UiKit::backButton(GameObject& button) {
    // The object must already carry a Button, as those from button() do.
    button.getComponent<Button>()->back = true;
    return button;
}

GameObject& UiKit::notFocusable(GameObject& button) {
    button.getComponent<Button>()->focusable = false;
    return button;
}

std::vector<std::string>& UiKit::unknownTexts() {
    // Made on first use and kept until the program ends, so entries from every kit add up here;
    // the caller gets the list itself, not a copy.
    static std::vector<std::string> texts;
    return texts;
}

Text& UiKit::keyed(Text& label, std::string_view key) {
    // Sets the key without the string table check that label() makes, so an unknown key is not
    // listed.
    label.key = std::string(key);
    return label;
}

Image& UiKit::image(GameObject& object, Color color) {
    auto& i = object.addComponent<Image>();
    i.setColor(color);
    return i;
}

}  // namespace kerb::worldgen
