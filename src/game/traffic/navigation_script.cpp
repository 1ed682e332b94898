#include "game/traffic/navigation_script.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace kerb::game {

void NavigationScript::describe(Describe<NavigationScript>& d) {
    d.field("checkPoints", &NavigationScript::checkPoints)
        .field("cpCounter", &NavigationScript::cpCounter)
        .contract([](const NavigationScript& n, ContractReport& r) {
            if (!n.gameObject().getComponent<NavAgent>()) r.violation("NavigationScript needs a NavAgent on its object");
            if (!n.gameObject().findChild("RayCast_Point"))
                r.violation("NavigationScript needs a direct child named \"RayCast_Point\"");
        });
}

void NavigationScript::start() {
    reach_0 = true;
    raycastPoint = gameObject().findChild("RayCast_Point");
    invokeRepeating(&NavigationScript::lookForObstacles, 0.0f, 0.5f);
    cpCounter = 0;
    agent = gameObject().getComponent<NavAgent>();
    body = gameObject().getComponent<Rigidbody>();
}

void NavigationScript::update() {
    // A car the spawner has just removed is gone at the end of this frame: nothing it would do now can
    // show, and far checkpoints make such cars every frame.
    if (gameObject().destroyPending()) return;
    checkNextPoint();
}

void NavigationScript::checkNextPoint() {
    const int count = int(checkPoints.size());
    if (count == 0) return;
    if (cpCounter == 0) {
        reach_0 = true;
        reach_1 = false;
    } else if (cpCounter == count - 1) {
        reach_0 = false;
        reach_1 = true;
    }
    const float remaining = agent->remainingDistance();
    if (remaining < 1.0f && reach_0 && cpCounter < count - 1) {
        ++cpCounter;
        agent->setDestination(checkPoints[size_t(cpCounter)]->transform().position());
    } else if (remaining < 1.0f) {
        cpCounter = std::max(cpCounter - 1, 0);
        agent->setDestination(checkPoints[size_t(cpCounter)]->transform().position());
    }
}

void NavigationScript::lookForObstacles() {
    if (gameObject().destroyPending()) return;  // as in update()
    PhysicsWorld* physics = engine().system<PhysicsWorld>();
    const Transform& ray = raycastPoint->transform();
    std::optional<RayHit> hit;
    if (physics) hit = physics->raycast(ray.position(), ray.forward(), 20.0f, physics->layerMatrix().mask(raycastPoint->layer()), body.get());
    if (!hit) {
        agent->speed = float(speed);
    } else if (hit->tag == "2ndCollider") {
        agent->speed = 0.0f;
    } else if (hit->tag == "Traffic_Car" &&
               glm::distance(transform().position(), hit->object->transform().position()) < 5.0f) {
        agent->speed = 0.0f;
    }
    // Anything else keeps the speed the car has: a stopped car waits until its ray is clear.
}

}  // namespace kerb::game
