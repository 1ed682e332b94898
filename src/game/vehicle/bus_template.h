#pragma once
#include <array>
#include <string>

#include <glm/vec3.hpp>

namespace kerb {
class ContractReport;
class Engine;
class GameObject;
}  // namespace kerb::game

namespace kerb::game {

// Builds the garage's bus `bus` (0..3, see BusPreset) as a template named `name`: a 12 m, 11-12 t bus
// whose root origin stands on the ground under its middle, facing +Z.
//
//   <name>            tag "Player"; Rigidbody (low centre of mass), BusController
//     Body            tag "PlayerBody"; the box of the bus
//     ParkingFront    tag "ParkingCollider"; a box inside the front of the bus
//     ParkingRear     tag "ParkingCollider"; a box inside the rear
//     WheelFL, WheelFR, WheelRL, WheelRR          WheelColliders, each posing its mesh object below
//     WheelFLMesh, WheelFRMesh, WheelRLMesh, WheelRRMesh
//     camPos1         a viewpoint on the passenger door
//     CharactorInstantiationPoint
//       Point         where a boarding passenger appears, facing the door
GameObject& buildBusTemplate(Engine& engine, int bus, const std::string& name);

// Where each wheel's mesh object rests in a bus's root: its name and its centre, a wheel radius up.
struct BusWheelPlace {
    const char* mesh;
    glm::vec3 centre;
};
inline constexpr float kBusWheelRadius = 0.5f;
inline constexpr float kBusFrontAxle = 3.3f, kBusRearAxle = -2.6f, kBusHalfTrack = 1.05f;
inline constexpr std::array<BusWheelPlace, 4> kBusWheelPlaces = {{
    {"WheelFLMesh", {-kBusHalfTrack, kBusWheelRadius, kBusFrontAxle}},
    {"WheelFRMesh", {kBusHalfTrack, kBusWheelRadius, kBusFrontAxle}},
    {"WheelRLMesh", {-kBusHalfTrack, kBusWheelRadius, kBusRearAxle}},
    {"WheelRRMesh", {kBusHalfTrack, kBusWheelRadius, kBusRearAxle}},
}};

// What the game relies on in every bus: the tag "Player", a Rigidbody, a BusController, colliders
// tagged "ParkingCollider", direct children "camPos1" and "CharactorInstantiationPoint" (with at least
// one child), and a collider tagged "PlayerBody".
void checkBusTemplate(const GameObject& root, ContractReport& report);

}  // namespace kerb::game
