#pragma once
#include "platform/render/gl.h"

namespace kerb {

// The sun's depth picture of the area around the camera, for shadows: a depth texture sampled with
// comparison, so the lookup itself filters the shadow's edge.
class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    void bind() const;  // draw depth into it, cleared
    GLuint texture() const { return texture_; }
    int size() const { return size_; }

private:
    int size_;
    GLuint framebuffer_ = 0, texture_ = 0;
};

}  // namespace kerb
