/*
 * Builds scene objects in layers of detail: a bare placed object first, then a coloured mesh on
 * it, then a collider, so the larger builders call the smaller ones and return the object for
 * further changes. Walking figures go the same way, with looks and body added in separate steps. A
 * kit keeps references to its engine and its layer numbers, so both must outlive it. The free
 * functions at the end fill in links between components and button calls, and mistakes in layer or
 * field names stop the generator with an exception.
 */
#include "worldgen/scene_kit.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace kerb::worldgen {
namespace {

int layerNumber(const Settings::Physics& physics, const char* name) {
    int n = physics.layer(name);
    if (n < 0) throw std::runtime_error(std::string("the settings name no collision layer \"") + name + "\"");
    return n;
}

}  // namespace

Layers::Layers(const Settings::Physics& physics)
    : player(layerNumber(physics, "Player")),
      traffic(layerNumber(physics, "Traffic")),
      sensor(layerNumber(physics, "Sensor")),
      water(layerNumber(physics, "Water")),
      pedestrian(layerNumber(physics, "Pedestrian")),
      ui(layerNumber(physics, "UI")),
      trafficSight(layerNumber(physics, "TrafficSight")),
      trafficSpace(layerNumber(physics, "TrafficSpace")) {}

GameObject& SceneKit::node(GameObject* parent, std::string name, glm::vec3 position, float yaw) {
    GameObject& o = engine_.createObject(std::move(name), parent);
    o.transform().setLocalPosition(position);
    if (yaw != 0.0f) o.transform().setLocalRotation(Transform::fromEuler({0.0f, yaw, 0.0f}));
    return o;
}

GameObject& SceneKit::shape(GameObject& parent, std::string name, const char* primitive, glm::vec3 centre,
                            glm::vec3 size, Color color, float yaw) {
    GameObject& o = node(&parent, std::move(name), centre, yaw);
    // The size goes into the object's scale, so children added under a shape are stretched with
    // it.
    o.transform().setLocalScale(size);
    auto& r = o.addComponent<MeshRenderer>();
    r.primitive = primitive;
    r.color = color;
    return o;
}

GameObject& SceneKit::solid(GameObject& parent, std::string name, glm::vec3 centre, glm::vec3 size, Color color,
                            float yaw) {
    GameObject& o = shape(parent, std::move(name), "cube", centre, size, color, yaw);
    // No size is set here: the object's scale already carries the box's dimensions, and setting
    // them again would apply them twice.
    o.addComponent<BoxCollider>();
    return o;
}

GameObject& SceneKit::volume(GameObject& parent, std::string name, glm::vec3 centre, glm::vec3 size, int layer,
                             bool trigger, float yaw) {
    GameObject& o = node(&parent, std::move(name), centre, yaw);
    o.setLayer(layer);
    auto& box = o.addComponent<BoxCollider>();
    // Here the size goes into the collider and the scale is left alone, unlike in shape(), so
    // children keep their own measures.
    box.size = size;
    box.isTrigger = trigger;
    return o;
}

GameObject& SceneKit::figure(GameObject& parent, std::string name, glm::vec3 position, float yaw, Color clothes) {
    GameObject& o = node(&parent, std::move(name), position, yaw);
    dress(o, clothes);
    return o;
}

// Works on an object that already exists and leaves its name, place and parent alone. It adds
// looks and animation but no collider; embody() does that separately.
void SceneKit::dress(GameObject& o, Color clothes) {
    o.setLayer(layers_.pedestrian);
    auto& look = o.addComponent<SkinnedMeshRenderer>();
    look.primitive = "figure";
    look.color = clothes;
    auto& animator = o.addComponent<Animator>();
    animator.boolParameters = {"Grounded"};
    animator.floatParameters = {"MoveSpeed", "speed"};
}

GameObject& SceneKit::embody(GameObject& figure) {
    figure.addComponent<Rigidbody>().bodyType = Rigidbody::Kinematic;
    auto& capsule = figure.addComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.75f;
    // Half of the 1.75 m height, so the capsule stands on the object's origin, where the feet are.
    capsule.center = {0.0f, 0.875f, 0.0f};
    return figure;
}

// Overwrites the layer of every object below as well, including one set by volume() or dress().
// Children added later are not reached, so call it once the tree is complete.
void SceneKit::setLayerDeep(GameObject& root, int layer) {
    root.setLayer(layer);
    for (size_t i = 0; i < root.childCount(); ++i) setLayerDeep(root.child(i), layer);
}

GameObject& SceneKit::wear(GameObject& object, const char* material, Color tint) {
    auto* r = object.getComponent<MeshRenderer>();
    if (!r) throw std::logic_error(object.path() + " has no mesh renderer to wear " + material);
    r->material = AssetRef{material};
    // Replaces the colour that shape() was given, even when the caller leaves the tint at its
    // default.
    r->color = tint;
    return object;
}

void setReference(Component& component, std::string_view name, const Component& target) {
    const FieldInfo* field = component.type().field(name);
    std::string where = std::string(component.typeName()) + "." + std::string(name);
    if (!field || field->isList || field->kind != FieldKind::ComponentRef)
        throw std::logic_error(where + " is not a component reference field");
    if (!field->accepts(target)) throw std::logic_error(where + " does not take a " + std::string(target.typeName()));
    // The cast checks nothing at run time, so the tests above must come first: they make sure that
    // the address holds a single component handle and that it may point to this target.
    static_cast<HandleBase*>(field->address(component))->id = target.id();
}

ControlCall call(GameObject& target, const char* component, const char* operation) {
    return ControlCall{Handle<GameObject>(target), component, operation, false, 0};
}

// The flag marks the argument as present, so passing 0 here differs from the overload without an
// argument, which stores false and 0.
ControlCall call(GameObject& target, const char* component, const char* operation, int argument) {
    return ControlCall{Handle<GameObject>(target), component, operation, true, argument};
}

}  // namespace kerb::worldgen
