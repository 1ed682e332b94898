#pragma once
#include "platform/render/gl.h"
#include <glm/vec2.hpp>

namespace kerb {

// An off-screen picture a camera draws into (the minimap) and the interface shows as a texture.
class RenderTarget {
public:
    explicit RenderTarget(glm::ivec2 size);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void bind() const;  // draw into it, over its whole size
    GLuint texture() const { return texture_; }
    glm::ivec2 size() const { return size_; }

private:
    glm::ivec2 size_;
    GLuint framebuffer_ = 0, texture_ = 0, depth_ = 0;
};

}  // namespace kerb
