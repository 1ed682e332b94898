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
constexpr float kShadowRadius = 60.0f;
const int kPlane = PrimitiveMeshes::find("plane");
constexpr float kCoarseBelowPixels = 14.0f;  // curved meshes smaller than this radius on screen are drawn coarse  // metres of shadow around the point the camera looks at

// Shared by the lit surfaces and the sky, so that fog meets the sky at the horizon.
const char* const kSkyFunctions = R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
vec3 skyColour(vec3 d) {
    vec3 c = mix(uHorizon, uZenith, sqrt(clamp(d.y, 0.0, 1.0)));
    return d.y < 0.0 ? mix(uHorizon, uGround, clamp(-d.y * 3.0, 0.0, 1.0)) : c;
}
// The colour distance fades into: the horizon, brighter towards the sun.
vec3 hazeColour(vec3 d) {
    float s = max(dot(d, uSunDir), 0.0);
    s *= s;
    s *= s;
    return uHorizon + uSunColor * (s * s * 0.22);
}
)";

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;        // position on the object in metres (the object's scale applied)
out vec3 vLocalNormal;
out vec3 vScale;
out vec4 vColor;
out vec4 vEmission;
void main() {
    vec3 s2 = max(vec3(dot(iModel[0].xyz, iModel[0].xyz), dot(iModel[1].xyz, iModel[1].xyz),
                       dot(iModel[2].xyz, iModel[2].xyz)), vec3(1e-12));
    vScale = sqrt(s2);
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // For rotation times scale, the inverse transpose is the matrix itself over the squared scale.
    vNormal = mat3(iModel) * (aNormal / s2);
    vLocal = aPosition * vScale;
    vLocalNormal = aNormal;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vScale;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform float uTime;
uniform int uSurface;
uniform int uShadows;
uniform mat4 uShadowViewProj;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
// 1 within `halfWidth` of `centre`, with an edge `w` soft: one pixel when `w` is fwidth of what x is made
// from (not of x itself when it is a fract, which jumps).
float band(float x, float centre, float halfWidth, float w) {
    return 1.0 - smoothstep(halfWidth - w, halfWidth + w, abs(x - centre));
}
float sunShadow(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec4 p = uShadowViewProj * vec4(vWorld + n * 0.06, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float depth = s.z - 0.0008;
    float t = uShadowTexel * 1.2;
    float lit = texture(uShadowMap, vec3(s.xy + vec2(-t, -t), depth)) + texture(uShadowMap, vec3(s.xy + vec2(t, -t), depth)) +
                texture(uShadowMap, vec3(s.xy + vec2(-t, t), depth)) + texture(uShadowMap, vec3(s.xy + vec2(t, t), depth));
    vec2 edge = abs(s.xy - 0.5) * 2.0;
    return mix(lit * 0.25, 1.0, smoothstep(0.75, 1.0, max(edge.x, edge.y)));
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 albedo = vColor.rgb;
    vec3 glow = vEmission.rgb;
    float gloss = vEmission.a;
    bool top = vLocalNormal.y > 0.5;
    if (uSurface == 1 || uSurface == 2) {  // road, crossing
        vec2 p = vLocal.xz;
        float grain = noise(p * 2.3);
        albedo = vec3(0.25, 0.255, 0.265) * (0.86 + 0.24 * grain) * vColor.rgb;
        if (top) {
            float halfWidth = vScale.x * 0.5;
            float paint;
            if (uSurface == 1) {
                float along = p.y / 6.0;
                float dash = band(fract(along), 0.5, 0.27, fwidth(along));
                paint = band(p.x, 0.0, 0.075, fwidth(p.x)) * dash;
                if (halfWidth > 2.5) paint += band(abs(p.x), halfWidth - 0.35, 0.07, fwidth(p.x));
            } else {
                float across = p.x / 1.2;
                paint = band(fract(across), 0.5, 0.25, fwidth(across)) * step(abs(p.y), vScale.z * 0.5 - 0.3);
            }
            albedo = mix(albedo, vec3(0.93, 0.91, 0.84), clamp(paint, 0.0, 1.0) * (0.8 + 0.2 * grain));
        }
        gloss = 0.06;
    } else if (uSurface == 3) {  // building walls with windows
        if (abs(vLocalNormal.y) < 0.5) {
            // A whole number of windows across each wall and of floors up it.
            bool sideX = abs(vLocalNormal.x) > 0.5;
            float wall = sideX ? vScale.z : vScale.x;
            vec2 count = max(floor(vec2(wall / 3.2, vScale.y / 3.3) + 0.5), vec2(1.0));
            vec2 cell = vec2(((sideX ? vLocal.z : vLocal.x) / wall + 0.5) * count.x, (vLocal.y / vScale.y + 0.5) * count.y);
            vec2 f = fract(cell);
            vec2 w = fwidth(cell);
            float pane = band(f.x, 0.5, 0.3, w.x) * band(f.y, 0.55, 0.27, w.y);
            vec2 wallId = floor(vLocalNormal.xz + 0.5);  // exact, unlike the interpolated normal
            float lit = step(0.8, hash(floor(cell) + wallId * 37.0));
            vec3 glass = mix(vec3(0.16, 0.21, 0.28), vec3(0.98, 0.86, 0.6), lit * 0.4);
            albedo = mix(albedo, glass, pane);
            glow += vec3(0.5, 0.38, 0.2) * lit * pane * 0.15;
            gloss = mix(gloss, 0.8, pane);
        } else if (top) {
            albedo *= 0.62;
        }
    } else if (uSurface == 4) {  // grass
        albedo = vec3(0.36, 0.55, 0.25) * vColor.rgb * (0.8 + 0.36 * noise(vLocal.xz * 0.6));
        gloss = 0.02;
    } else if (uSurface == 5) {  // water
        albedo = vec3(0.14, 0.33, 0.42) * vColor.rgb;
        n = normalize(n + 0.06 * vec3(sin(vWorld.x * 0.9 + uTime * 1.3), 0.0, cos(vWorld.z * 0.7 + uTime * 1.1)));
        gloss = 0.9;
    } else if (uSurface == 6) {  // glass
        albedo = vec3(0.12, 0.16, 0.2) * vColor.rgb;
        gloss = 0.95;
    }

    vec3 base = albedo * albedo;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    float ndl = max(dot(n, uSunDir), 0.0);
    float shadow = ndl > 0.0 ? sunShadow(n) : 1.0;
    vec3 ambient = mix(uGround * 0.55, mix(uHorizon, uZenith, 0.55) * 0.62, n.y * 0.5 + 0.5);
    vec3 colour = base * (ambient + uSunColor * ndl * shadow);
    if (gloss > 0.1) {
        vec3 h = normalize(uSunDir + v);
        colour += uSunColor * pow(max(dot(n, h), 0.0), mix(12.0, 220.0, gloss)) * gloss * 0.6 * shadow;
        float edge = 1.0 - max(dot(n, v), 0.0);
        float fresnel = edge * edge;
        fresnel *= fresnel * edge;
        colour = mix(colour, skyColour(reflect(-v, n)), (0.04 + 0.96 * fresnel) * gloss * 0.55);
    }
    colour += glow;
    float fog = 1.0 - exp(-dist * dist * uFogDensity * uFogDensity);
    colour = mix(colour, hazeColour(-v), fog);
    fragColor = vec4(sqrt(colour), vColor.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (iModel * vec4(aPosition, 1.0)); }
)";

const char* const kDepthFragment = R"(
void main() {}
)";

const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    // One triangle over the whole screen: (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far_ = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near_ = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far_.xyz / far_.w - near_.xyz / near_.w;
    gl_Position = vec4(p, 1.0, 1.0);  // at the far plane, behind everything drawn
}
)";

const char* const kSkyFragment = R"(
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    float s = max(dot(d, uSunDir), 0.0);
    vec3 c = skyColour(d) + uSunColor * (pow(s, 1200.0) * 8.0 + pow(s, 16.0) * 0.2);
    fragColor = vec4(sqrt(c), 1.0);
}
)";

std::string withSky(const char* body) { return std::string(kSkyFunctions) + body; }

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
    : lit_(header, kLitVertex, withSky(kLitFragment).c_str(), "lit"),
      depth_(header, kDepthVertex, kDepthFragment, "shadow depth"),
      sky_(header, kSkyVertex, withSky(kSkyFragment).c_str(), "sky") {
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
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.use();
    setMat4(depth_.uniform("uViewProj"), shadowViewProjection_);
    int draws = drawBatches(scene, shadowViewProjection_, Pass::Shadow, {false, {}, 1.0f / texel});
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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    bool shadows = style.shadows && shadowsDrawn_;
    lit_.use();
    setSkyUniforms(lit_, scene.sun());
    setMat4(lit_.uniform("uViewProj"), viewProjection);
    setVec3(lit_.uniform("uCameraPos"), view.position);
    float density = style.fog ? std::max(kFogDensity, 2.0f / std::max(camera.farClip, 1.0f)) : 0.0f;
    glUniform1f(lit_.uniform("uFogDensity"), density);
    glUniform1f(lit_.uniform("uTime"), float(std::fmod(scene.time(), 3600.0)));
    glUniform1i(lit_.uniform("uShadows"), shadows ? 1 : 0);
    if (shadowMap_) {
        setMat4(lit_.uniform("uShadowViewProj"), shadowViewProjection_);
        glUniform1f(lit_.uniform("uShadowTexel"), 1.0f / float(shadowMap_->size()));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowMap_->texture());
    }
    glUniform1i(lit_.uniform("uShadowMap"), 0);
    int draws = drawBatches(scene, viewProjection, Pass::Lit, detail);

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

int WorldRenderer::drawBatches(const RenderScene& scene, const glm::mat4& viewProjection, Pass pass, const Detail& detail) {
    auto planes = frustumPlanes(viewProjection);
    // Every instance the pass draws goes up in one buffer, so the driver makes one copy, not one a draw.
    struct Draw {
        const RenderScene::Batch* batch;
        const GpuMesh* mesh;
        size_t first, count;
    };
    std::vector<Draw> draws;
    staged_.clear();
    for (const RenderScene::Batch* batch : scene.batches()) {
        // Flat ground (roads, lawns, pavements of planes) shades others but throws no shadow worth its pixels.
        if (pass == Pass::Shadow && batch->mesh == kPlane) continue;
        const GpuMesh& mesh = *meshes_[size_t(batch->mesh)];
        const GpuMesh* coarse = coarseMeshes_[size_t(batch->mesh)].get();
        far_.clear();
        size_t first = staged_.size();
        for (const RenderScene::Instance& i : batch->instances) {
            glm::vec3 centre(i.model[3]);
            float radius = mesh.boundingRadius() * largestScale(i.model);
            if (!sphereVisible(planes, centre, radius)) continue;
            float distance = detail.perspective ? std::max(glm::length(centre - detail.eye), 1e-3f) : 1.0f;
            float pixels = radius * detail.pixelsPerUnit / distance;
            // What would cover less than about a pixel is not worth its vertices; what is small on screen
            // looks the same with fewer.
            if (pixels < 0.7f) continue;
            (coarse && pixels < kCoarseBelowPixels ? far_ : staged_).push_back(i);
        }
        if (staged_.size() > first) draws.push_back({batch, &mesh, first, staged_.size() - first});
        if (!far_.empty()) {
            draws.push_back({batch, coarse, staged_.size(), far_.size()});
            staged_.insert(staged_.end(), far_.begin(), far_.end());
        }
    }
    // Near to far, so that what is hidden behind nearer things of the same draw is rejected by its depth
    // before it is shaded.
    if (detail.perspective) {
        for (const Draw& d : draws) {
            auto begin = staged_.begin() + std::ptrdiff_t(d.first);
            std::sort(begin, begin + std::ptrdiff_t(d.count), [&](const RenderScene::Instance& a, const RenderScene::Instance& b) {
                glm::vec3 da = glm::vec3(a.model[3]) - detail.eye, db = glm::vec3(b.model[3]) - detail.eye;
                return glm::dot(da, da) < glm::dot(db, db);
            });
        }
    }
    if (draws.empty()) return 0;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staged_.size() * sizeof(RenderScene::Instance)), staged_.data(), GL_STREAM_DRAW);
    GLint surfaceLocation = pass == Pass::Lit ? lit_.uniform("uSurface") : -1;
    for (const Draw& d : draws) {
        // Seen through the camera's axes, outward faces turn clockwise on screen; a mirrored object's
        // the other way.
        glFrontFace(d.batch->mirrored ? GL_CCW : GL_CW);
        if (pass == Pass::Lit) {
            glUniform1i(surfaceLocation, int(d.batch->surface));
            if (d.batch->transparent) {  // these come last
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
        }
        d.mesh->drawInstances(d.first, GLsizei(d.count));
    }
    glDisable(GL_BLEND);
    return int(draws.size());
}

}  // namespace kerb
