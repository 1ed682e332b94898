/*
 * Uploads a mesh once and records its vertex layout in a vertex array, so that a draw only has to
 * bind that array and choose a range of instances. Attributes 0 to 2 come from the mesh's own
 * buffer, 3 to 8 from the shared instance buffer, which this class does not own or delete. The
 * attribute numbers must match the inputs of the shaders drawn with it.
 */
#include "platform/render/gpu_mesh.h"

#include <cstddef>

#include "platform/render/render_scene.h"

namespace kerb {
namespace {

// With a buffer bound, OpenGL reads the pointer argument as a byte offset into that buffer.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GpuMesh::GpuMesh(const MeshData& mesh, GLuint instanceBuffer)
    : indexCount_(GLsizei(mesh.indices.size())), radius_(mesh.boundingRadius()) {
    using Vertex = MeshData::Vertex;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, uv)));

    // `glVertexAttribPointer` captures the buffer bound at the time of the call, so the instance
    // buffer has to be bound before the instance attributes are set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    pointInstances(0);
    for (GLuint location = 3; location <= 8; ++location) {
        glEnableVertexAttribArray(location);
        // A divisor of 1 advances these attributes once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }

    glGenBuffers(1, &indices_);
    // The element buffer binding is stored in the vertex array, so this must happen while `vao_`
    // is bound, and `vao_` is unbound only afterwards.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint16_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

// The draw call used here has no argument for a first instance, so the attributes are moved
// instead: instance 10 starts 10 * sizeof(Instance) bytes in. A matrix takes four attribute slots,
// one per column, 16 bytes apart at locations 3 to 6.
void GpuMesh::pointInstances(size_t first) const {
    using Instance = RenderScene::Instance;
    size_t base = first * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              offset(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(base + offsetof(Instance, emission)));
}

void GpuMesh::drawInstances(size_t first, GLsizei count) const {
    glBindVertexArray(vao_);
    pointInstances(first);  // the instance buffer is bound to GL_ARRAY_BUFFER by the caller
    // The index type must match the 16-bit indices uploaded by the constructor; the null pointer
    // means offset 0 in the element buffer.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr, count);
}

}  // namespace kerb
