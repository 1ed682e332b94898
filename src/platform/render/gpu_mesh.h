#pragma once
#include <cstddef>

#include "platform/render/gl.h"

#include "platform/render/mesh_data.h"

namespace kerb {

// A mesh in GPU buffers, drawn many times in one call: its vertex array reads the per-instance model
// matrix, colour and emission (RenderScene::Instance) from `instanceBuffer`.
class GpuMesh {
public:
    GpuMesh(const MeshData& mesh, GLuint instanceBuffer);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // `count` instances from instance number `first` of the buffer, which must be bound to GL_ARRAY_BUFFER.
    void drawInstances(size_t first, GLsizei count) const;
    float boundingRadius() const { return radius_; }

private:
    void pointInstances(size_t first) const;

    GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
    GLsizei indexCount_ = 0;
    float radius_ = 0.0f;
};

}  // namespace kerb
