#pragma once
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/content/settings.h"
#include "platform/core/describe.h"

namespace kerb {
class Animator;
class Component;
class Engine;
class GameObject;
}  // namespace kerb

namespace kerb::worldgen {

// The collision layers by number, from the settings.
struct Layers {
    int player, traffic, sensor, water, pedestrian, ui;
    int trafficSight;  // what traffic cars' rays are cast for: the bus and the vehicles' room
    int trafficSpace;  // the room round a vehicle that traffic keeps clear of; nothing collides with it
    explicit Layers(const Settings::Physics& physics);
};

// Small builders for the scene objects the generators make. A "shape" is a built-in mesh scaled to
// `size` around `centre` (both in the parent's axes), turned by `yaw` degrees about the vertical.
class SceneKit {
public:
    SceneKit(Engine& engine, const Layers& layers) : engine_(engine), layers_(layers) {}

    Engine& engine() const { return engine_; }
    const Layers& layers() const { return layers_; }

    GameObject& node(GameObject* parent, std::string name, glm::vec3 position = glm::vec3(0.0f), float yaw = 0.0f);
    GameObject& shape(GameObject& parent, std::string name, const char* primitive, glm::vec3 centre, glm::vec3 size,
                      Color color, float yaw = 0.0f);
    // A box that the bus and the traffic collide with.
    GameObject& solid(GameObject& parent, std::string name, glm::vec3 centre, glm::vec3 size, Color color, float yaw = 0.0f);
    // An invisible box collider, solid or a trigger volume, on `layer`.
    GameObject& volume(GameObject& parent, std::string name, glm::vec3 centre, glm::vec3 size, int layer, bool trigger,
                       float yaw = 0.0f);
    // A walking figure 1.75 m tall, feet at `position`, with an animator that has "Grounded",
    // "MoveSpeed" and "speed".
    GameObject& figure(GameObject& parent, std::string name, glm::vec3 position, float yaw, Color clothes);
    // Makes `object` such a figure.
    void dress(GameObject& object, Color clothes);
    // Gives a figure a body the bus stops against: a kinematic capsule that follows the figure's walk.
    // Not for the passengers who step into or out of the bus, who stand where the bus is.
    GameObject& embody(GameObject& figure);

    // Every object of the tree goes to `layer`.
    static void setLayerDeep(GameObject& root, int layer);
    // Gives the object's renderer a material of content/materials (see worldgen/materials.h) and the
    // colour `tint`, which multiplies the material's own.
    static GameObject& wear(GameObject& object, const char* material, Color tint = Color(1.0f));

private:
    Engine& engine_;
    const Layers& layers_;
};

// Sets a field by the name the component's type gives it: for the fields a component keeps private
// but lets the scene set (an animator reference, say). Throws std::logic_error for a name the type does
// not have, or one of another kind.
void setReference(Component& component, std::string_view field, const Component& target);

// An entry of a button's on-click list.
ControlCall call(GameObject& target, const char* component, const char* operation);
ControlCall call(GameObject& target, const char* component, const char* operation, int argument);

}  // namespace kerb::worldgen
