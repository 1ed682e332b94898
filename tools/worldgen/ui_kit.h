#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "worldgen/scene_kit.h"

namespace kerb {
class Image;
class Text;
}  // namespace kerb

namespace kerb::worldgen {

// Builders for interface objects on a 1280 x 720 reference canvas. `anchor` is a point of the parent's
// rect as fractions (0, 0 lower left; 1, 1 upper right); `offset` moves the rect's centre from it in
// layout units (y up).
class UiKit {
public:
    static constexpr float kWidth = 1280.0f, kHeight = 720.0f;

    explicit UiKit(SceneKit& kit) : kit_(kit) {}

    GameObject& canvas(std::string name);
    GameObject& rect(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
    // Stretched over the whole parent.
    GameObject& fill(GameObject& parent, std::string name);
    GameObject& panel(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, Color color);
    // `text`: a key of the string table (the engine's StringTable), or digits, signs and single letters.
    Text& label(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, std::string text,
                int fontSize, Color color = Color(1.0f));
    // A coloured button with a centred label; a click runs `calls` in order.
    GameObject& button(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                       std::string text, Color color, std::vector<ControlCall> calls);

    static Image& image(GameObject& object, Color color);
    // The label takes its text from the string table, under `key`.
    static Text& keyed(Text& label, std::string_view key);
    // Labels given words that are no key of the string table (the generation fails on them).
    static std::vector<std::string>& unknownTexts();
    // Marks a button as the one Escape or the gamepad's B presses while it shows.
    static GameObject& backButton(GameObject& button);
    // Leaves a button out of the keyboard's and the pad's focus (held controls, the driving screen's).
    static GameObject& notFocusable(GameObject& button);

    SceneKit& kit() const { return kit_; }

private:
    SceneKit& kit_;
};

// Anchors.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kLeft{0.0f, 0.5f},
    kRight{1.0f, 0.5f}, kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f};

}  // namespace kerb::worldgen
