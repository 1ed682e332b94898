/*
 * Gathers rectangles, images and glyphs as triangles in one vertex list and draws each run that
 * shares a texture and a clip with a single call. Between begin() and end(), everything passes
 * through quad(), which flushes the list when the texture changes; setClip() does so when the clip
 * changes. Depth testing is off, so submission order decides what lies on top. Interleaving
 * textures keeps that order but costs more draws.
 */
#include "platform/render/quad_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/font_atlas.h"
#include "platform/render/text_layout.h"

namespace kerb {
namespace {

const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

// Needs a current OpenGL context. The vertex array records the buffer bound when each attribute is
// set, so the buffer is bound first.
QuadBatch::QuadBatch(const std::string& header) : program_(header, "interface.vert", "interface.frag") {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    auto attribute = [](GLuint index, GLint count, size_t at) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(at));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 2, offsetof(Vertex, local));
    attribute(4, 4, offsetof(Vertex, shape));
    attribute(5, 1, offsetof(Vertex, mode));
    glBindVertexArray(0);

    // One white texel lets plain rectangles take the same path as images.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only level 0 the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

QuadBatch::~QuadBatch() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::begin(glm::ivec2 screen) {
    screen_ = screen;
    draws_ = 0;
    vertices_.clear();
    texture_ = white_;
    clip_ = {{0.0f, 0.0f}, glm::vec2(screen)};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, screen.x, screen.y);
    program_.use();
    // Y runs upwards from the bottom edge, as it does for glScissor, so clips and quads share
    // coordinates.
    glm::mat4 projection = glm::ortho(0.0f, float(screen.x), 0.0f, float(screen.y));
    glUniformMatrix4fv(program_.uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(program_.uniform("uTexture"), 0);
}

int QuadBatch::end() {
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return draws_;
}

void QuadBatch::setClip(const ScreenRect& clip) {
    if (clip == clip_) return;
    // Quads already gathered belong to the old clip and must be drawn before the scissor moves.
    flush();
    clip_ = clip;
    // Rounds outwards to keep partly covered pixels: 10.3 to 20.2 becomes 10 to 21. An inverted
    // clip gets size 0 and hides everything, since OpenGL rejects negative sizes.
    glm::ivec2 lo(glm::floor(clip.min)), hi(glm::ceil(clip.max));
    glScissor(lo.x, lo.y, std::max(hi.x - lo.x, 0), std::max(hi.y - lo.y, 0));
}

void QuadBatch::rect(const ScreenRect& r, Color color, Shape shape) { quad(r, white_, {0, 0}, {1, 1}, color, shape, 0.0f); }

void QuadBatch::image(const ScreenRect& r, GLuint texture, glm::vec2 uvMin, glm::vec2 uvMax, Color color, Shape shape) {
    quad(r, texture ? texture : white_, uvMin, uvMax, color, shape, 0.0f);
}

void QuadBatch::text(FontAtlas* font, std::string_view utf8, const ScreenRect& r, float pixelSize, int alignment, Color color) {
    if (!font || utf8.empty() || color.a <= 0.0f || pixelSize < 1.0f) return;
    std::vector<TextLayout::Quad> glyphs = TextLayout(*font, pixelSize).layout(utf8, r, alignment);
    // Fetched after the layout, so an atlas that the layout has changed is uploaded before these
    // quads are drawn.
    GLuint atlas = fontTexture(*font);
    for (const TextLayout::Quad& g : glyphs)
        // The atlas counts rows from the top: the top edge of a glyph takes uvMin.y.
        quad({g.min, g.max}, atlas, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, color, {}, 1.0f);
}

// Binding here does not disturb pending quads, because flush() binds their texture again.
GLuint QuadBatch::fontTexture(FontAtlas& font) {
    if (!fontTexture_) {
        glGenTextures(1, &fontTexture_);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (font.dirty()) {
        // The atlas only grows, so quads gathered before this upload still find their glyphs.
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        // Rows are one byte a texel without padding, while the default alignment expects multiples
        // of four.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.pixels().data());
        font.markUploaded();
    }
    return fontTexture_;
}

void QuadBatch::quad(const ScreenRect& r, GLuint texture, glm::vec2 uvMin, glm::vec2 uvMax, Color color, Shape shape, float mode) {
    glm::vec2 size = r.size();
    if (size.x <= 0.0f || size.y <= 0.0f || color.a <= 0.0f) return;
    if (texture != texture_) {
        // Must run before texture_ changes, or the gathered quads would be drawn with the new
        // texture.
        flush();
        texture_ = texture;
    }
    glm::vec2 half = size * 0.5f;
    // The radius is held to half the shorter side: a 40 x 10 rectangle asking for 8 gets 5.
    glm::vec4 s(half, std::min(shape.cornerRadius, std::min(half.x, half.y)), shape.radialFill);
    const glm::vec2 centre = r.min + half;
    const float cosine = std::cos(shape.turn), sine = std::sin(shape.turn);
    auto v = [&](float fx, float fy) {
        glm::vec2 f(fx, fy);
        glm::vec2 local = (f - 0.5f) * size;  // the shape is cut in the quad's own frame, turned or not
        glm::vec2 turned(cosine * local.x - sine * local.y, sine * local.x + cosine * local.y);
        return Vertex{centre + turned, glm::mix(uvMin, uvMax, f), color, local, s, mode};
    };
    Vertex a = v(0, 0), b = v(1, 0), c = v(1, 1), d = v(0, 1);
    // Two triangles share the diagonal from a to c, six vertices without an index buffer.
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void QuadBatch::flush() {
    // An empty list returns early, so draws_ counts real draw calls only.
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++draws_;
    vertices_.clear();
    glBindVertexArray(0);
}

}  // namespace kerb
