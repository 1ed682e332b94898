#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/gl_program.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/render_scene.h"
#include "platform/render/shadow_map.h"

namespace kerb {

// Draws the 3D world of a RenderScene as one camera sees it: every batch in one instanced call, or two
// where curved meshes small on screen take a coarser cut (objects outside the view, or too small to
// cover a pixel, are left out first), lit by the sun with a sky-and-ground ambient, soft sun shadows
// around the camera, distance fog that fades into the sky's horizon, and the sky behind everything.
class WorldRenderer {
public:
    struct Style {
        bool sky = true;      // a sky behind the world (otherwise the clear colour)
        bool fog = true;
        bool shadows = true;  // uses the shadow map made by drawShadows for this frame
    };

    WorldRenderer(const std::string& shaderHeader, bool shadows);
    ~WorldRenderer();

    // The camera's view and projection. The view keeps the world's handedness: with the camera looking
    // along +Z, +X is on the right of the picture.
    static glm::mat4 viewMatrix(const RenderScene::View& view);
    static glm::mat4 projection(const RenderScene::View& view, float aspect);

    // The sun's depth picture around `view`. Returns the draw calls made (0 with shadows off).
    int drawShadows(const RenderScene& scene, const RenderScene::View& view);
    // Into the bound framebuffer, `size` pixels, cleared first. Returns the draw calls made.
    int draw(const RenderScene& scene, const RenderScene::View& view, glm::ivec2 size, const Style& style);

    bool shadowsEnabled() const { return shadowMap_ != nullptr; }
    // Low detail (weak devices): a shadow map of half the size, sampled once instead of four times.
    void setLowDetail(bool low);

private:
    // Shadow: depth only into the shadow map, flat ground left out; Lit: everything, shaded.
    enum class Pass { Shadow, Lit };
    // How big things look: pixels per unit at distance 1 from `eye` (perspective), or everywhere.
    struct Detail {
        bool perspective;
        glm::vec3 eye;
        float pixelsPerUnit;
    };
    // Instances of one batch drawn in one call: a cut of its mesh, and whether they may be in shadow.
    struct Draw {
        const RenderScene::Batch* batch;
        const GpuMesh* mesh;
        size_t first, count;
        bool shadowed;
    };
    // Picks what the pass draws and puts it in the instance buffer, as draws_; with `shadows`, what may
    // be in shadow is told apart from what lies wholly outside the shadow map.
    void stage(const RenderScene& scene, const glm::mat4& viewProjection, Pass pass, const Detail& detail, bool shadows);
    // The staged draws with the program in use (the depth program): for the shadow map all of them, with
    // faces culled as the caller set up but quads from both sides; before the lit pass the opaque ones.
    // Or all of them shaded. Each returns the draw calls made.
    int drawDepth(Pass pass);
    int drawLit();
    // The lit programs: for each kind of surface, one without shadows and one that reads the shadow map
    // (four taps, or one in low detail).
    void makeLitPrograms();
    // A software driver builds a program's machine code for the picture and the blending it is first
    // drawn with, which stalls that frame: a kind of surface first seen mid-level, or first coming into
    // shadow, would hitch. So on the first draw into each picture (the window, the minimap's), each lit
    // program draws once, opaque and blended, something that covers no pixel.
    void warmUp(bool shadows);
    const GlProgram& lit(Surface surface, bool shadows) const { return *lit_[size_t(surface) * 2 + (shadows ? 1 : 0)]; }

    std::string header_;
    std::vector<std::unique_ptr<GlProgram>> lit_;
    GlProgram depth_;
    GlProgram sky_;
    GLuint instanceBuffer_ = 0;
    GLuint emptyVao_ = 0;  // the sky's triangle comes from gl_VertexID
    std::vector<std::unique_ptr<GpuMesh>> meshes_;
    std::vector<std::unique_ptr<GpuMesh>> coarseMeshes_;  // null where the mesh has no curves
    std::unique_ptr<ShadowMap> shadowMap_;
    glm::mat4 shadowViewProjection_{1.0f};
    bool shadowsDrawn_ = false;
    bool lowDetail_ = false;
    std::vector<std::pair<GLint, bool>> warmed_;  // framebuffers (and whether with shadows) warmUp has drawn into
    std::vector<Draw> draws_;
    std::vector<RenderScene::Instance> staged_;
    std::array<std::vector<RenderScene::Instance>, 4> buckets_;  // one batch's: full or coarse, in shadow or not
};

}  // namespace kerb
