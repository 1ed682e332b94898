/*
 * Assembles a bus template from code and checks that a bus has the parts the game looks up. The
 * builder makes the root with its body and controller, then the collision boxes, then the wheels,
 * and applies the preset once the controller's wheel lists are filled. Viewpoint and boarding
 * point come last. The checker relies on the same tags and child names as the builder, so a
 * renamed part has to change in both.
 */
#include "game/vehicle/bus_template.h"

#include <glm/vec3.hpp>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "game/vehicle/bus_preset.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb::game {
namespace {

constexpr float kLength = 12.0f, kWidth = 2.55f, kHeight = 3.2f;
constexpr float kAnchorHeight = 0.66f;  // the wheel centres rest about a wheel radius up
// A loaded city bus carries its weight about 1.2 m up on a 2.1 m track: it leans a few degrees in a
// brisk corner and stays upright as long as the tyres hold, which they stop doing well short of 1 g.
constexpr float kCentreOfMassHeight = 1.45f;
constexpr float kTyreGripAlong = 0.8f;  // across, the bus's own (BusPreset::tyreGrip)

// The position is local to `parent`, and a null tag leaves the new object's tag alone.
GameObject& part(Engine& engine, GameObject& parent, const char* name, glm::vec3 at, const char* tag = nullptr) {
    GameObject& o = engine.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    if (tag) o.setTag(tag);
    return o;
}

// Returns the collider so that the caller can still move its centre, as the body box does.
BoxCollider& box(GameObject& o, glm::vec3 size) {
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    return c;
}

// The tag is compared on the object that carries the collider, so a tagged object without a
// collider does not count.
bool hasTaggedCollider(const GameObject& root, const char* tag) {
    for (const Collider* c : root.getComponentsInChildren<Collider>(true))
        if (c->gameObject().compareTag(tag)) return true;
    return false;
}

}  // namespace

GameObject& buildBusTemplate(Engine& engine, int bus, const std::string& name) {
    GameObject& root = engine.createTemplate(name);
    root.setTag("Player");
    auto& body = root.addComponent<Rigidbody>();
    body.centerOfMass = {0.0f, kCentreOfMassHeight, 0.0f};
    body.drag = 0.005f;
    body.angularDrag = 0.3f;
    auto& controller = root.addComponent<BusController>();

    // The box is 2.7 m tall and centred at 1.85 m, so it spans 0.5 m to 3.2 m and leaves half a
    // metre free above the ground.
    box(part(engine, root, "Body", {0, 0, 0}, "PlayerBody"), {kWidth, kHeight - 0.5f, kLength}).center = {0, 1.85f, 0};
    // Centred at z = 5.4 and 0.8 m deep, this box spans 5.0 to 5.8, just inside the front face at
    // 6.0. The rear one mirrors it.
    box(part(engine, root, "ParkingFront", {0, 1.0f, kLength / 2 - 0.6f}, "ParkingCollider"), {2.0f, 0.8f, 0.8f});
    box(part(engine, root, "ParkingRear", {0, 1.0f, -kLength / 2 + 0.6f}, "ParkingCollider"), {2.0f, 0.8f, 0.8f});

    for (const BusWheelPlace& place : kBusWheelPlaces) {
        const std::string meshName = place.mesh;
        // Cuts four characters, so each name in kBusWheelPlaces has to end in "Mesh".
        const std::string colliderName = meshName.substr(0, meshName.size() - 4);  // "WheelFLMesh" -> "WheelFL"
        // The axles lie on either side of the origin, at 3.3 and -2.6, so the sign of z tells them
        // apart.
        const bool front = place.centre.z > 0.0f;
        // The mesh object is a sibling of the collider's object, made first so that `visual` can
        // refer to it.
        GameObject& mesh = part(engine, root, place.mesh, place.centre);
        auto& wheel = part(engine, root, colliderName.c_str(), {place.centre.x, kAnchorHeight, place.centre.z})
                          .addComponent<WheelCollider>();
        wheel.radius = kBusWheelRadius;
        wheel.mass = 120.0f;
        wheel.suspensionDistance = 0.3f;
        wheel.suspensionSpring = 220000.0f;
        wheel.suspensionDamper = 22000.0f;
        wheel.forceAppPointDistance = 0.0f;
        wheel.forwardFriction = kTyreGripAlong;
        wheel.visual = Handle<GameObject>(mesh);
        (front ? controller.frontWheels : controller.rearWheels).emplace_back(&wheel);
    }

    // Has to follow the wheel loop: applyTo sets the sideways grip through the controller's wheel
    // lists, which are empty before it.
    BusPreset::forBus(bus).applyTo(controller);

    GameObject& view = part(engine, root, "camPos1", {6.0f, 2.8f, 8.0f});
    view.transform().lookAt({1.3f, 1.3f, 3.8f});
    GameObject& door = part(engine, root, "CharactorInstantiationPoint", {2.2f, 0, 1.0f});
    // A yaw of 270 degrees faces -X, back toward the bus, since the point stands 2.2 m to the
    // right and the body's side is at 1.275 m.
    part(engine, door, "Point", {0, 0, 0}).transform().setLocalRotation(Transform::fromEuler({0, 270.0f, 0}));
    return root;
}

// Each failed check adds its own violation, headed by the bus's path, and the rest still run.
void checkBusTemplate(const GameObject& root, ContractReport& report) {
    const std::string at = "bus " + root.path() + ": ";
    if (!root.compareTag("Player")) report.violation(at + "is not tagged \"Player\"");
    if (!root.getComponent<Rigidbody>()) report.violation(at + "has no Rigidbody");
    if (!root.getComponent<BusController>()) report.violation(at + "has no BusController");
    if (!hasTaggedCollider(root, "ParkingCollider")) report.violation(at + "has no collider tagged \"ParkingCollider\"");
    if (!hasTaggedCollider(root, "PlayerBody")) report.violation(at + "has no collider tagged \"PlayerBody\"");
    if (!root.findChild("camPos1")) report.violation(at + "has no direct child \"camPos1\"");
    const GameObject* door = root.findChild("CharactorInstantiationPoint");
    if (!door)
        report.violation(at + "has no direct child \"CharactorInstantiationPoint\"");
    else if (door->childCount() == 0)
        report.violation(at + "\"CharactorInstantiationPoint\" has no child");
}

}  // namespace kerb::game
