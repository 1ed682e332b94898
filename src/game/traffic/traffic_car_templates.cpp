/*
 * Builds the car templates from one table of measurements, with build() turning a row into a
 * complete object tree. part() adds what is drawn, and roomBox() the undrawn boxes that other
 * cars' rays meet. addVehicleRoom() is also open to callers with a vehicle of their own. Positions
 * are local to the car, with the road at height 0 and the front toward +z.
 */
#include "game/traffic/traffic_car_templates.h"

#include <glm/gtc/quaternion.hpp>

#include "game/traffic/navigation_script.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

namespace kerb::game {
namespace {

// Lengths lie along z, so a negative cabinShift sets the cabin back: the sedan's, 2.2 long and
// shifted by -0.2, runs from -1.3 to 0.9.
struct CarKind {
    const char* name;
    glm::vec3 body;      // width, height, length of the lower body
    float bodyLift;      // gap under the body
    glm::vec3 cabin;     // width, height, length of the cabin on top
    float cabinShift;    // of the cabin along the car, from its centre
    float wheelRadius;
    float wheelbase;
    Color paint;
};

constexpr CarKind kKinds[] = {
    {"Sedan", {1.8f, 0.7f, 4.4f}, 0.3f, {1.6f, 0.55f, 2.2f}, -0.2f, 0.33f, 2.7f, {0.72f, 0.1f, 0.12f, 1.0f}},
    {"Taxi", {1.8f, 0.75f, 4.6f}, 0.3f, {1.6f, 0.55f, 2.4f}, -0.1f, 0.34f, 2.8f, {0.96f, 0.76f, 0.1f, 1.0f}},
    {"Van", {2.0f, 1.2f, 5.0f}, 0.35f, {1.95f, 0.8f, 3.6f}, -0.6f, 0.38f, 3.2f, {0.9f, 0.9f, 0.92f, 1.0f}},
    {"SchoolBus", {2.5f, 1.6f, 10.0f}, 0.45f, {2.45f, 0.9f, 9.0f}, -0.3f, 0.5f, 6.0f, {0.98f, 0.7f, 0.05f, 1.0f}},
};

GameObject& part(Engine& engine, GameObject& car, const char* name, const char* primitive, glm::vec3 position,
                 glm::vec3 size, Color color, const char* material = "") {
    GameObject& o = engine.createObject(name, &car);
    o.setLayer(car.layer());
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(size);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.primitive = primitive;
    r.material = AssetRef{material};
    r.color = color;
    return o;
}

void roomBox(Engine& engine, GameObject& room, const char* name, const char* tag, glm::vec2 footprint, float bottom,
             float top) {
    GameObject& o = engine.createObject(name, &room);
    o.setTag(tag);
    o.setLayer(room.layer());
    BoxCollider& box = o.addComponent<BoxCollider>();
    // The margins count twice because they apply at both sides and both ends: a sedan's footprint
    // of 1.8 by 4.4 becomes 4.2 by 9.4.
    box.size = {footprint.x + 2.0f * kRoomBeside, top - bottom, footprint.y + 2.0f * kRoomAhead};
    box.center = {0.0f, (top + bottom) * 0.5f, 0.0f};
}

GameObject& build(Engine& engine, const CarKind& k, int layer, int sightLayer, int roomLayer) {
    GameObject& car = engine.createTemplate(k.name);
    car.setTag("Traffic_Car");
    car.setLayer(layer);
    // The roof's height, from which the collider is measured: for the sedan 0.3 + 0.7 + 0.55 =
    // 1.55, so its box is 1.25 high and centred at 0.925, leaving the gap under the body open.
    const float top = k.bodyLift + k.body.y + k.cabin.y;

    NavAgent& agent = car.addComponent<NavAgent>();
    // NavigationScript writes its own speed over this whenever its ray is clear; both are 3.
    agent.speed = 3.0f;
    car.addComponent<NavigationScript>();
    Rigidbody& body = car.addComponent<Rigidbody>();
    body.bodyType = Rigidbody::Kinematic;
    body.useGravity = false;
    BoxCollider& box = car.addComponent<BoxCollider>();
    box.size = {k.body.x, top - k.bodyLift, k.body.z};
    box.center = {0.0f, (top + k.bodyLift) * 0.5f, 0.0f};
    addVehicleRoom(engine, car, {k.body.x, k.body.z}, roomLayer, true);

    part(engine, car, "Body", "cube", {0.0f, k.bodyLift + k.body.y * 0.5f, 0.0f}, k.body, k.paint);
    part(engine, car, "Cabin", "cube", {0.0f, k.bodyLift + k.body.y + k.cabin.y * 0.5f, k.cabinShift}, k.cabin,
         {0.2f, 0.25f, 0.3f, 1.0f}, "car_glass");
    // A cylinder stands along y: turned onto its side, one across the car shows a wheel on each side.
    const glm::quat acrossTheCar = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // The wheel's diameter goes on x and z and the car's width on the cylinder's own y axis; the
    // extra 0.1 makes the ends stand out past the body.
    const glm::vec3 axle{2.0f * k.wheelRadius, k.body.x + 0.1f, 2.0f * k.wheelRadius};
    for (float end : {0.5f, -0.5f}) {
        GameObject& a = part(engine, car, end > 0.0f ? "FrontAxle" : "RearAxle", "cylinder",
                             {0.0f, k.wheelRadius, end * k.wheelbase}, axle, {0.08f, 0.08f, 0.09f, 1.0f});
        a.transform().setLocalRotation(acrossTheCar);
    }
    // Every car looks at the same height, low enough to meet the lowest car's bumpers.
    GameObject& ray = engine.createObject("RayCast_Point", &car);
    ray.setLayer(sightLayer);
    // The car's look skips its own Rigidbody, but the room has a separate one, so the ray must
    // start beyond the room's front. For the sedan that front is at 2.2 + 2.5 = 4.7, and the ray
    // starts at 4.9.
    ray.transform().setLocalPosition({0.0f, kRayHeight, k.body.z * 0.5f + kRoomAhead + 0.2f});
    return car;
}

}  // namespace

void addVehicleRoom(Engine& engine, GameObject& vehicle, glm::vec2 footprint, int roomLayer, bool upper) {
    GameObject& room = engine.createObject("Room", &vehicle);
    room.setLayer(roomLayer);
    Rigidbody& body = room.addComponent<Rigidbody>();
    body.bodyType = Rigidbody::Kinematic;
    body.useGravity = false;
    // The boxes meet halfway between the two ray heights, at 1.05, so a level ray at either height
    // meets only its own box: the low one spans 0.3 to 1.05, the high one 1.05 to 2.0.
    const float split = (kRayHeight + kPlacedRayHeight) * 0.5f;
    roomBox(engine, room, "Low", "2ndCollider", footprint, kRayHeight - 0.4f, split);
    if (upper) roomBox(engine, room, "High", "PlayerBody", footprint, split, kPlacedRayHeight + 0.6f);
}

// The result follows the table's order and holds plain pointers to objects the engine created.
std::vector<GameObject*> createTrafficCarTemplates(Engine& engine, int trafficLayer, int sightLayer, int roomLayer) {
    std::vector<GameObject*> cars;
    for (const CarKind& k : kKinds) cars.push_back(&build(engine, k, trafficLayer, sightLayer, roomLayer));
    return cars;
}

}  // namespace kerb::game
