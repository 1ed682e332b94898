#pragma once
#include <vector>

namespace kerb {
class Engine;
class GameObject;
}  // namespace kerb

namespace kerb::game {

// The traffic car templates the spawner draws from: "Sedan", "Taxi", "Van" and "SchoolBus". Each is a
// root with a NavAgent, a NavigationScript with an empty route, a kinematic Rigidbody and a BoxCollider
// tagged "Traffic_Car" around its body, a body and a cabin drawn from boxes, two axles drawn as
// cylinders (a wheel showing on each side) and a direct child "RayCast_Point" just ahead of its front.
// Six objects each, so that creating and destroying one stays cheap. `trafficLayer` is the number of
// the "Traffic" collision layer.
std::vector<GameObject*> createTrafficCarTemplates(Engine& engine, int trafficLayer);

}  // namespace kerb::game
