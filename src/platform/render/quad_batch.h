#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/gl.h"
#include <glm/vec2.hpp>

#include "platform/core/describe.h"
#include "platform/render/gl_program.h"
#include "platform/ui/screen_rect.h"

namespace kerb {

class FontAtlas;

// How a quad is cut out: rounded corners, and a radial fill.
struct QuadShape {
    float cornerRadius = 0.0f;  // pixels
    float radialFill = -1.0f;   // 0..1: the part shown, clockwise from the top; below 0: all of it
    float turn = 0.0f;          // radians, anticlockwise about the quad's centre
};

// Flat, alpha-blended drawing in window pixels (origin bottom left, y up) for the interface and the
// overlays: rectangles with optional rounded corners, textured rectangles with an optional radial fill,
// and text. Quads gather until the texture or the clip rectangle changes, then go out in one draw call.
class QuadBatch {
public:
    explicit QuadBatch(const std::string& shaderHeader);
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    using Shape = QuadShape;

    void begin(glm::ivec2 screen);
    // Draws what is gathered and returns the draw calls of this begin..end.
    int end();

    void setClip(const ScreenRect& clip);
    void rect(const ScreenRect& r, Color color, Shape shape = {});
    void image(const ScreenRect& r, GLuint texture, glm::vec2 uvMin, glm::vec2 uvMax, Color color, Shape shape = {});
    // Text of `pixelSize` em in `r`, aligned as Text::Alignment says. Nothing without a font.
    void text(FontAtlas* font, std::string_view utf8, const ScreenRect& r, float pixelSize, int alignment, Color color);

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        Color color;
        glm::vec2 local;  // from the quad's centre, pixels
        glm::vec4 shape;  // half width, half height, corner radius, radial fill
        float mode;       // 0 texture times colour, 1 distance-field text
    };
    void quad(const ScreenRect& r, GLuint texture, glm::vec2 uvMin, glm::vec2 uvMax, Color color, Shape shape, float mode);
    void flush();
    GLuint fontTexture(FontAtlas& font);

    GlProgram program_;
    GLuint vao_ = 0, buffer_ = 0, white_ = 0, fontTexture_ = 0;
    std::vector<Vertex> vertices_;
    GLuint texture_ = 0;
    ScreenRect clip_;
    glm::ivec2 screen_{0};
    int draws_ = 0;
};

}  // namespace kerb
