#pragma once
#include <functional>
#include <optional>
#include <string_view>

#include "platform/render/gl.h"
#include <glm/vec2.hpp>

namespace kerb {

class Engine;
class FontAtlas;
class GameObject;
class QuadBatch;
class Text;
struct ScreenRect;
class TextureCache;
class UiSystem;

// Draws the interface trees of the scene: canvases by sort order, then in hierarchy order, each object
// over its parent, clipped by the masks above it. Per object, in this order: its Image (or, on a button
// without one, a plain rounded button), its RawImage, Slider, Scrollbar, then its Text.
// - Images: the sprite tinted by the colour; no sprite is a plain rectangle of the colour, a sprite that
//   is missing a rounded panel of a darker shade of it. Horizontal fill shows the left part, radial fill a sector clockwise from
//   the top (the parking gauge).
// - Buttons tint their image by state: hovered by the mouse, held down, or not interactable (faded).
// - The focused button (UiFocus), while its ring is shown, gets a ring over everything.
// - A RawImage shows its texture or the picture of its render target (the minimap).
// - A Slider draws a track (unless an Image is its background) and a fill up to its value; a Scrollbar a
//   track and a handle of its size at its value (bottom to top when taller than wide, else left to right).
class InterfaceRenderer {
public:
    // The texture of a render target drawn this frame, or 0; told how many window pixels the target's
    // whole picture takes where it is shown, so that it can be drawn at that size.
    using TargetTexture = std::function<GLuint(std::string_view, glm::vec2 shownPixels)>;

    InterfaceRenderer(QuadBatch& batch, FontAtlas* font, TextureCache& textures)
        : batch_(batch), font_(font), textures_(textures) {}

    // `hover`: where the mouse is, for hover looks; `ui` (may be null) tells which buttons are held.
    void draw(const Engine& engine, const UiSystem* ui, glm::vec2 screen, std::optional<glm::vec2> hover,
              const TargetTexture& targets);

private:
    // The pixel size of a label: its own size times the player's text size, as far as its rect allows.
    float textSize(const Text& text, const ScreenRect& r, float own, float textScale) const;
    void drawObject(GameObject& object, float scale, const UiSystem* ui, glm::vec2 screen, std::optional<glm::vec2> hover,
                    const TargetTexture& targets);

    QuadBatch& batch_;
    FontAtlas* font_;
    TextureCache& textures_;
};

}  // namespace kerb
