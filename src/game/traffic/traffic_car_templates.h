#pragma once
#include <vector>

#include <glm/vec2.hpp>

namespace kerb {
class Engine;
class GameObject;
}  // namespace kerb

namespace kerb::game {

// The traffic car templates the spawner draws from: "Sedan", "Taxi", "Van" and "SchoolBus". Each is a
// root tagged "Traffic_Car" with a NavAgent, a NavigationScript with an empty route, a kinematic
// Rigidbody and a BoxCollider round its body on `trafficLayer`; a body and a cabin drawn from boxes, two
// axles drawn as cylinders (a wheel showing on each side); its room (addVehicleRoom, with the upper box
// for cars placed in the scene); and a direct child "RayCast_Point" just ahead of its room at kRayHeight,
// on `sightLayer`, the layer its ray is cast for. Eleven objects each, so that creating and destroying one
// stays cheap.
std::vector<GameObject*> createTrafficCarTemplates(Engine& engine, int trafficLayer, int sightLayer, int roomLayer);

// The room round a vehicle that traffic keeps clear of: a child "Room" with a kinematic Rigidbody of its
// own on `roomLayer` (so it collides with nothing), holding boxes larger than the vehicle's `footprint`
// (width, length) by kRoomBeside on either side and kRoomAhead at either end. The lower box, round
// kRayHeight, is tagged "2ndCollider", which spawned cars stop for; with `upper`, a box above it round
// kPlacedRayHeight is tagged "PlayerBody", which cars placed in the scene stop for.
void addVehicleRoom(Engine& engine, GameObject& vehicle, glm::vec2 footprint, int roomLayer, bool upper);

// Heights above the road at which spawned cars and cars placed in the scene look ahead.
constexpr float kRayHeight = 0.7f;
constexpr float kPlacedRayHeight = 1.4f;
constexpr float kRoomBeside = 1.2f;
constexpr float kRoomAhead = 2.5f;

}  // namespace kerb::game
