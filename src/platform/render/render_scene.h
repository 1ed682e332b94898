#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/render/material_library.h"

namespace kerb {

class Camera;
class Engine;
class GameObject;
class Renderer;

// What one frame draws, gathered from the scene: every enabled renderer of an active object as an
// instance of its mesh, grouped into batches that one instanced draw each can show; the enabled cameras;
// the sun. A SkinnedMeshRenderer without a mesh or primitive of its own (or with the primitive "figure")
// is a walking figure (FigurePose) posed by the "MoveSpeed" of the nearest Animator at or above it.
// Mesh files are not read: a renderer naming one, or an unknown primitive, is logged once and shows its
// primitive or a cube.
class RenderScene {
public:
    struct Instance {
        glm::mat4 model;
        Color color;
        glm::vec4 emission;  // rgb added light, a: gloss
    };
    // Instances of one mesh with one kind of surface. Mirrored instances (a negative scale) turn their
    // triangles the other way, and see-through ones blend over the rest, so each goes in a batch of its own.
    struct Batch {
        int mesh = 0;
        Surface surface = Surface::Plain;
        bool mirrored = false;
        bool transparent = false;
        std::vector<Instance> instances;
    };
    struct View {
        const Camera* camera = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };
    struct Sun {
        glm::vec3 direction;  // the way the light travels
        glm::vec3 color;      // colour times intensity
    };

    explicit RenderScene(MaterialLibrary& materials) : materials_(materials) {}

    void gather(const Engine& engine);

    // Batches with instances: opaque ones first, see-through ones last.
    const std::vector<const Batch*>& batches() const { return order_; }
    size_t instanceCount() const { return instances_; }
    size_t objectCount() const { return objects_; }
    // Scaled game time when gathered (figures' steps, water).
    double time() const { return time_; }

    // Enabled cameras of active objects, in hierarchy order.
    const std::vector<View>& cameras() const { return cameras_; }
    // The view shown in the window: the first camera without a render target on an object tagged
    // "MainCamera", or else the first camera without a render target; null when there is none.
    const View* mainCamera() const;
    // The first camera drawing into `target`.
    const View* targetCamera(std::string_view target) const;
    // The first enabled light, or a late-morning sun from behind the left shoulder when there is none.
    Sun sun() const { return sun_; }

private:
    void walk(const GameObject& object, const glm::mat4& parentWorld);
    void add(const Renderer& renderer, const glm::mat4& world);
    void addFigure(const Renderer& renderer, const Material& material, const glm::mat4& world);
    void addInstance(int mesh, const Material& material, const glm::mat4& world, Color color, glm::vec3 emission);

    MaterialLibrary& materials_;
    std::map<std::uint32_t, Batch> buckets_;  // kept between frames so their storage is reused
    std::vector<const Batch*> order_;
    std::vector<View> cameras_;
    Sun sun_{};
    bool haveSun_ = false;
    double time_ = 0.0;
    size_t instances_ = 0;
    size_t objects_ = 0;
    std::set<std::string> reported_;  // unknown primitives and unread meshes, logged once each
};

}  // namespace kerb
