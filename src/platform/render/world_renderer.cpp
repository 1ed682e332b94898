#include "platform/render/world_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/camera.h"
#include "platform/render/primitive_meshes.h"

namespace kerb {
namespace {

// Sky colours, as seen on screen; the shaders light in linear terms, so they get these squared.
constexpr glm::vec3 kZenith{0.30f, 0.53f, 0.85f};
constexpr glm::vec3 kHorizon{0.76f, 0.84f, 0.92f};
constexpr glm::vec3 kGround{0.46f, 0.45f, 0.42f};
constexpr glm::vec3 kMapClear{0.36f, 0.42f, 0.36f};  // behind a view without sky (the minimap's ground)
constexpr float kFogDensity = 0.0042f;
constexpr int kShadowMapSize = 1024;
constexpr float kShadowRadius = 60.0f;  // metres of shadow around the point the camera looks at
const int kPlane = PrimitiveMeshes::find("plane");
const int kQuad = PrimitiveMeshes::find("quad");
constexpr float kCoarseBelowPixels = 14.0f;  // curved meshes smaller than this radius on screen are drawn coarse
constexpr float kShadowNormalOffset = 0.06f;  // metres: the shader reads the shadow this far off the surface


glm::vec3 linear(glm::vec3 c) { return c * c; }

void setVec3(GLint location, glm::vec3 v) { glUniform3fv(location, 1, glm::value_ptr(v)); }
void setMat4(GLint location, const glm::mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

void setSkyUniforms(const GlProgram& p, const RenderScene::Sun& sun) {
    setVec3(p.uniform("uZenith"), linear(kZenith));
    setVec3(p.uniform("uHorizon"), linear(kHorizon));
    setVec3(p.uniform("uGround"), linear(kGround));
    setVec3(p.uniform("uSunDir"), -glm::normalize(sun.direction));
    setVec3(p.uniform("uSunColor"), linear(glm::max(sun.color, glm::vec3(0.0f))));
}

// The six planes of a view volume (x, y, z: inward normal; w: offset), from its matrix.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = {m[0][i], m[1][i], m[2][i], m[3][i]};
    std::array<glm::vec4, 6> planes{row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                    row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    return planes;
}

bool sphereVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

float largestScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

}  // namespace

WorldRenderer::WorldRenderer(const std::string& header, bool shadows)
    : header_(header), depth_(header, "depth.vert", "depth.frag"), sky_(header, "sky.vert", "sky.frag") {
    makeLitPrograms();
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    for (int i = 0; i < PrimitiveMeshes::kCount; ++i) {
        meshes_.push_back(std::make_unique<GpuMesh>(PrimitiveMeshes::build(i), instanceBuffer_));
        coarseMeshes_.push_back(PrimitiveMeshes::curved(i) ? std::make_unique<GpuMesh>(PrimitiveMeshes::build(i, true), instanceBuffer_)
                                                           : nullptr);
    }
    if (shadows) shadowMap_ = std::make_unique<ShadowMap>(kShadowMapSize);
}

WorldRenderer::~WorldRenderer() {
    meshes_.clear();
    coarseMeshes_.clear();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &instanceBuffer_);
}

glm::mat4 WorldRenderer::viewMatrix(const RenderScene::View& view) {
    // The camera's own axes are right (+X), up (+Y) and forward (+Z); seeing the world in them keeps
    // its handedness, and the left-handed projection below maps forward into the screen.
    return glm::inverse(glm::translate(glm::mat4(1.0f), view.position) * glm::mat4_cast(view.rotation));
}

glm::mat4 WorldRenderer::projection(const RenderScene::View& view, float aspect) {
    return view.camera->projection(aspect);
}

void WorldRenderer::makeLitPrograms() {
    lit_.clear();
    warmed_.clear();
    for (size_t kind = 0; kind < kSurfaceNames.size(); ++kind)
        for (int taps : {0, lowDetail_ ? 1 : 4})
            lit_.push_back(std::make_unique<GlProgram>(header_ + "#define LIT_SURFACE " + surfaceConstant(Surface(kind)) +
                                                           "\n#define LIT_SHADOW_TAPS " + std::to_string(taps) + "\n",
                                                       "lit.vert", "lit.frag"));
}

void WorldRenderer::warmUp(bool shadows) {
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    const std::pair<GLint, bool> picture{framebuffer, shadows};
    if (std::find(warmed_.begin(), warmed_.end(), picture) != warmed_.end()) return;
    warmed_.push_back(picture);
    // Shrunk to a point: its triangles cover no pixel, yet each draw makes the driver build the program.
    const RenderScene::Instance point{glm::mat4(glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0, 0, 0, 1)),
                                      Color(0.0f), glm::vec4(0.0f)};
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof point), &point, GL_STREAM_DRAW);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (bool blend : {false, true}) {
        (blend ? glEnable : glDisable)(GL_BLEND);
        for (size_t i = 0; i < lit_.size(); ++i) {
            if (i % 2 == 1 && !shadows) continue;  // the shadowed ones are only drawn with the shadow map bound
            lit_[i]->use();
            meshes_[size_t(kQuad)]->drawInstances(0, 1);
        }
    }
    glDisable(GL_BLEND);
}

void WorldRenderer::setLowDetail(bool low) {
    if (low == lowDetail_) return;
    lowDetail_ = low;
    makeLitPrograms();
    if (shadowMap_) shadowMap_ = std::make_unique<ShadowMap>(low ? kShadowMapSize / 2 : kShadowMapSize);
    shadowsDrawn_ = false;
}

int WorldRenderer::drawShadows(const RenderScene& scene, const RenderScene::View& view) {
    shadowsDrawn_ = false;
    if (!shadowMap_) return 0;
    glm::vec3 d = glm::normalize(scene.sun().direction);
    if (d.y > -0.05f) return 0;  // a sun at or below the horizon casts no shadow worth drawing
    glm::vec3 forward = view.rotation * glm::vec3(0, 0, 1);
    glm::vec3 centre = view.position + forward * (kShadowRadius * 0.5f);
    glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(centre - d * 250.0f, centre, up);
    // Move in whole texels, so shadow edges stay put while the camera moves.
    float texel = 2.0f * kShadowRadius / float(shadowMap_->size());
    glm::vec4 c = lightView * glm::vec4(centre, 1.0f);
    glm::vec2 snapped = glm::floor(glm::vec2(c) / texel) * texel;
    lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(c), 0.0f)) * lightView;
    glm::mat4 lightProjection = glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 1.0f, 500.0f);
    shadowViewProjection_ = lightProjection * lightView;

    shadowMap_->bind();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Only the faces towards the sun: a solid's far side lies behind its near one anyway. The light's
    // view turns the other way round from the camera's, so these are the faces it calls front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.use();
    setMat4(depth_.uniform("uViewProj"), shadowViewProjection_);
    stage(scene, shadowViewProjection_, Pass::Shadow, {false, {}, 1.0f / texel}, false);
    int draws = drawDepth(Pass::Shadow);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsDrawn_ = true;
    return draws;
}

int WorldRenderer::draw(const RenderScene& scene, const RenderScene::View& view, glm::ivec2 size, const Style& style) {
    glm::mat4 viewProjection = projection(view, float(size.x) / float(std::max(size.y, 1))) * viewMatrix(view);
    const Camera& camera = *view.camera;
    Detail detail{!camera.orthographic, view.position,
                  camera.orthographic ? float(size.y) / (2.0f * std::max(camera.orthographicSize, 1e-3f))
                                      : float(size.y) / (2.0f * std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f))};
    glm::vec3 clear = style.sky ? kHorizon : kMapClear;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // The stencil too, though nothing draws in it: a depth cleared alone must keep the stencil that
    // shares its pixels, which costs a software rasteriser a read of every one.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    bool shadows = style.shadows && shadowsDrawn_;
    stage(scene, viewProjection, Pass::Lit, detail, shadows);
    int draws = 0;
    float density = style.fog ? std::max(kFogDensity, 2.0f / std::max(camera.farClip, 1.0f)) : 0.0f;
    for (size_t i = 0; i < lit_.size(); ++i) {
        const GlProgram& p = *lit_[i];
        bool shadowed = i % 2 == 1;
        p.use();
        setSkyUniforms(p, scene.sun());
        setMat4(p.uniform("uViewProj"), viewProjection);
        setVec3(p.uniform("uCameraPos"), view.position);
        glUniform1f(p.uniform("uFogDensity"), density);
        glUniform1f(p.uniform("uTime"), float(std::fmod(scene.time(), 3600.0)));
        if (shadowed && shadows) {
            setMat4(p.uniform("uShadowViewProj"), shadowViewProjection_);
            glUniform1f(p.uniform("uShadowTexel"), 1.0f / float(shadowMap_->size()));
            glUniform1i(p.uniform("uShadowMap"), 0);
        }
    }
    if (shadows) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowMap_->texture());
    }
    // Much of the world hides behind what is nearer (in perspective) or above (the minimap's view from
    // high above): its depth first, so that each pixel is shaded once, by what is seen there.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    depth_.use();
    setMat4(depth_.uniform("uViewProj"), viewProjection);
    draws += drawDepth(Pass::Lit);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    draws += drawLit();
    warmUp(shadows);

    if (style.sky) {
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        sky_.use();
        setSkyUniforms(sky_, scene.sun());
        setMat4(sky_.uniform("uInvViewProj"), glm::inverse(viewProjection));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++draws;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    return draws;
}

void WorldRenderer::stage(const RenderScene& scene, const glm::mat4& viewProjection, Pass pass, const Detail& detail, bool shadows) {
    auto planes = frustumPlanes(viewProjection);
    // What lies wholly outside the sun's depth picture is never in shadow (the shader finds it lit), so
    // it is drawn by the program that does not read the picture.
    auto shadowVolume = frustumPlanes(shadowViewProjection_);
    draws_.clear();
    staged_.clear();
    for (const RenderScene::Batch* batch : scene.batches()) {
        // Flat ground (roads, lawns, pavements of planes) shades others but throws no shadow worth its pixels.
        if (pass == Pass::Shadow && batch->mesh == kPlane) continue;
        const GpuMesh* cut[2] = {meshes_[size_t(batch->mesh)].get(), coarseMeshes_[size_t(batch->mesh)].get()};
        for (auto& bucket : buckets_) bucket.clear();
        for (const RenderScene::Instance& i : batch->instances) {
            glm::vec3 centre(i.model[3]);
            float radius = cut[0]->boundingRadius() * largestScale(i.model);
            if (!sphereVisible(planes, centre, radius)) continue;
            float distance = detail.perspective ? std::max(glm::length(centre - detail.eye), 1e-3f) : 1.0f;
            float pixels = radius * detail.pixelsPerUnit / distance;
            // What would cover less than about a pixel is not worth its vertices; what is small on screen
            // looks the same with fewer.
            if (pixels < 0.7f) continue;
            bool coarse = cut[1] && pixels < kCoarseBelowPixels;
            bool shadowed = shadows && sphereVisible(shadowVolume, centre, radius + kShadowNormalOffset);
            buckets_[(coarse ? 1 : 0) + (shadowed ? 2 : 0)].push_back(i);
        }
        for (size_t b = 0; b < buckets_.size(); ++b) {
            if (buckets_[b].empty()) continue;
            draws_.push_back({batch, cut[b % 2], staged_.size(), buckets_[b].size(), b >= 2});
            staged_.insert(staged_.end(), buckets_[b].begin(), buckets_[b].end());
        }
    }
    // Near to far, so that what is hidden behind nearer things of the same draw is rejected by its depth
    // before it is shaded.
    if (detail.perspective) {
        for (const Draw& d : draws_) {
            auto begin = staged_.begin() + std::ptrdiff_t(d.first);
            std::sort(begin, begin + std::ptrdiff_t(d.count), [&](const RenderScene::Instance& a, const RenderScene::Instance& b) {
                glm::vec3 da = glm::vec3(a.model[3]) - detail.eye, db = glm::vec3(b.model[3]) - detail.eye;
                return glm::dot(da, da) < glm::dot(db, db);
            });
        }
    }
    if (draws_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staged_.size() * sizeof(RenderScene::Instance)), staged_.data(), GL_STREAM_DRAW);
}

int WorldRenderer::drawDepth(Pass pass) {
    int draws = 0;
    bool culling = true;
    for (const Draw& d : draws_) {
        if (pass == Pass::Lit && d.batch->transparent) break;  // these come last
        // Seen through the camera's axes, outward faces turn clockwise on screen; a mirrored object's
        // the other way. A quad has one side only, and casts its shadow from either.
        glFrontFace(d.batch->mirrored ? GL_CCW : GL_CW);
        if (bool cull = pass == Pass::Lit || d.batch->mesh != kQuad; cull != culling) {
            (cull ? glEnable : glDisable)(GL_CULL_FACE);
            culling = cull;
        }
        d.mesh->drawInstances(d.first, GLsizei(d.count));
        ++draws;
    }
    glEnable(GL_CULL_FACE);
    return draws;
}

int WorldRenderer::drawLit() {
    const GlProgram* program = nullptr;
    for (const Draw& d : draws_) {
        glFrontFace(d.batch->mirrored ? GL_CCW : GL_CW);
        if (const GlProgram& p = lit(d.batch->surface, d.shadowed); &p != program) {
            p.use();
            program = &p;
        }
        if (d.batch->transparent) {  // these come last
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        d.mesh->drawInstances(d.first, GLsizei(d.count));
    }
    glDisable(GL_BLEND);
    return int(draws_.size());
}

}  // namespace kerb
