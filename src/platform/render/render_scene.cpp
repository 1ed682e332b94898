/*
 * Turns the object tree into flat lists for one frame. gather empties the last results, then walk
 * goes down from each root, multiplying matrices and collecting cameras and the sun. Renderers
 * pass through add, or addFigure for walking figures, to addInstance, which files them in a bucket
 * by key. After the walk, gather lists the filled buckets in key order. The lists point into the
 * scene and the buckets, so they serve only until the next gather or the loss of a camera they
 * name.
 */
#include "platform/render/render_scene.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/figure_pose.h"
#include "platform/render/light.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace kerb {
namespace {

const RenderScene::Sun kDefaultSun{glm::normalize(glm::vec3(0.45f, -0.8f, 0.4f)), glm::vec3(1.0f, 0.95f, 0.86f)};
constexpr glm::vec3 kSkin{0.86f, 0.68f, 0.55f};
constexpr glm::vec3 kTrousers{0.16f, 0.18f, 0.26f};

// Packs what tells batches apart into one number whose order is the draw order: mesh 2 with
// surface 1, opaque and unmirrored, gives 0x20100. Mesh and surface must each stay below 256, or
// they spill into the field above.
std::uint32_t batchKey(int mesh, Surface surface, bool mirrored, bool transparent) {
    // See-through batches sort last.
    return (transparent ? 1u << 24 : 0u) | (std::uint32_t(mesh) << 16) | (std::uint32_t(surface) << 8) | (mirrored ? 1u : 0u);
}

// Scale applies first, then rotation, then translation, so an object's scale follows its own axes.
glm::mat4 localMatrix(const Transform& t) {
    return glm::scale(glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()), t.localScale());
}

float moveSpeedOf(const GameObject& object) {
    // The nearest Animator decides: without a float MoveSpeed it gives 0, and the search goes no
    // higher.
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Animator* a = o->getComponent<Animator>())
            return a->hasParameter("MoveSpeed", Animator::ParameterKind::Float) ? a->getFloat("MoveSpeed") : 0.0f;
    return 0.0f;
}

bool isFigure(const Renderer& r) {
    return dynamic_cast<const SkinnedMeshRenderer*>(&r) && r.mesh.empty() && (r.primitive.empty() || r.primitive == "figure");
}

}  // namespace

void RenderScene::gather(const Engine& engine) {
    for (auto& [key, batch] : buckets_) batch.instances.clear();
    cameras_.clear();
    haveSun_ = false;
    sun_ = kDefaultSun;
    time_ = engine.clock().time();
    objects_ = 0;
    for (const auto& root : engine.roots()) walk(*root, glm::mat4(1.0f));

    order_.clear();
    instances_ = 0;
    for (const auto& [key, batch] : buckets_) {
        if (batch.instances.empty()) continue;
        // Map nodes do not move, so these pointers stay good when other buckets are added.
        order_.push_back(&batch);
        instances_ += batch.instances.size();
    }
}

void RenderScene::walk(const GameObject& object, const glm::mat4& parentWorld) {
    // Leaves out the whole subtree, not just this object.
    if (!object.activeInHierarchy() || object.destroyPending()) return;
    ++objects_;
    glm::mat4 world = parentWorld * localMatrix(object.transform());
    if (const Renderer* r = object.getComponent<Renderer>(); r && r->enabled()) add(*r, world);
    if (const Camera* c = object.getComponent<Camera>(); c && c->enabled())
        cameras_.push_back({c, object.transform().position(), object.transform().rotation()});
    if (const Light* l = object.getComponent<Light>(); l && l->enabled() && !haveSun_) {
        haveSun_ = true;
        sun_ = {object.transform().forward(), glm::vec3(l->color) * l->intensity};
    }
    for (size_t i = 0; i < object.childCount(); ++i) walk(object.child(i), world);
}

void RenderScene::add(const Renderer& renderer, const glm::mat4& world) {
    const Material& material = materials_.get(renderer.material, renderer.primitive);
    if (isFigure(renderer)) {
        addFigure(renderer, material, world);
        return;
    }
    int mesh = PrimitiveMeshes::find(renderer.primitive.empty() ? "cube" : renderer.primitive);
    if (mesh < 0 || !renderer.mesh.empty()) {
        // Mesh files are not read (yet): such a renderer shows its primitive, or a box.
        std::string what = mesh < 0 ? "primitive \"" + renderer.primitive + "\"" : "mesh " + renderer.mesh.name;
        if (mesh < 0) mesh = PrimitiveMeshes::kCube;
        // The text is the key, so ten renderers naming one unknown primitive give one warning,
        // with the path of the first.
        if (reported_.insert(what).second)
            Log::warning(renderer.gameObject().path() + ": the renderer's " + what + " is not drawn; a " +
                      std::string(PrimitiveMeshes::name(mesh)) + " stands in");
    }
    addInstance(mesh, material, world, material.color * renderer.color, glm::vec3(renderer.emission));
}

void RenderScene::addFigure(const Renderer& renderer, const Material& material, const glm::mat4& world) {
    const GameObject& object = renderer.gameObject();
    // A fixed phase per figure, spread by the golden ratio, so neighbours do not step together.
    float phase = std::fmod(float(object.id().index) * 0.618034f, 1.0f);
    Color clothes = material.color * renderer.color;
    for (const FigurePose::Part& part : FigurePose::at(time_, moveSpeedOf(object), phase)) {
        Color c = clothes;
        if (part.role == FigurePose::Role::Skin) c = Color(kSkin, clothes.a);
        // A dark base with a tint: clothes with red 1.0 give 0.16 + 0.15 = 0.31. Alpha comes from
        // the clothes, so the figure fades as a whole.
        if (part.role == FigurePose::Role::Trousers) c = Color(kTrousers + glm::vec3(clothes) * 0.15f, clothes.a);
        addInstance(PrimitiveMeshes::find(part.mesh), material, world * part.local, c, glm::vec3(renderer.emission));
    }
}

void RenderScene::addInstance(int mesh, const Material& material, const glm::mat4& world, Color color, glm::vec3 emission) {
    // A negative determinant means an odd number of flipped axes; two negative scales leave the
    // winding unchanged.
    bool mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    bool transparent = color.a < 0.999f;
    Batch& batch = buckets_[batchKey(mesh, material.surface, mirrored, transparent)];
    // The lookup may just have made this bucket; for an existing one these writes change nothing,
    // as the key fixes all four values.
    batch.mesh = mesh;
    batch.surface = material.surface;
    batch.mirrored = mirrored;
    batch.transparent = transparent;
    batch.instances.push_back({world, color, glm::vec4(material.emission + emission, material.gloss)});
}

const RenderScene::View* RenderScene::mainCamera() const {
    const View* first = nullptr;
    for (const View& v : cameras_) {
        if (!v.camera->renderTarget.empty()) continue;
        if (v.camera->gameObject().compareTag("MainCamera")) return &v;
        // Only a fallback: the loop goes on, since a tagged camera later in the list wins.
        if (!first) first = &v;
    }
    return first;
}

// An empty target matches the first camera that has none.
const RenderScene::View* RenderScene::targetCamera(std::string_view target) const {
    for (const View& v : cameras_)
        if (v.camera->renderTarget == target) return &v;
    return nullptr;
}

}  // namespace kerb
