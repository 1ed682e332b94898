#pragma once
#include <string>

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

// What the game relies on in every bus: the tag "Player", a Rigidbody, a BusController, colliders
// tagged "ParkingCollider", direct children "camPos1" and "CharactorInstantiationPoint" (with at least
// one child), and a collider tagged "PlayerBody".
void checkBusTemplate(const GameObject& root, ContractReport& report);

}  // namespace kerb::game
