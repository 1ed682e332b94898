/*
 * Runs a car on two repeating timers that share its navigation agent: checkNextPoint() sets where
 * it goes and lookForObstacles() how fast. start() sets both timers going and looks up the agent
 * and body they use. A stopped car keeps its destination, so it resumes the same leg once the way
 * is clear.
 */
#include "game/traffic/navigation_script_1.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace kerb::game {

void NavigationScript_1::describe(Describe<NavigationScript_1>& d) {
    d.field("checkPoints", &NavigationScript_1::checkPoints)
        .field("cpCounter", &NavigationScript_1::cpCounter)
        .field("raycastPoint", &NavigationScript_1::raycastPoint)
        .field("speed", &NavigationScript_1::speed)
        .contract([](const NavigationScript_1& n, ContractReport& r) {
            if (!n.gameObject().getComponent<NavAgent>())
                r.violation("NavigationScript_1 needs a NavAgent on its object");
            if (!n.raycastPoint) r.violation("NavigationScript_1.raycastPoint is not set");
            for (size_t i = 0; i < n.checkPoints.size(); ++i)
                if (!n.checkPoints[i]) r.violation("NavigationScript_1.checkPoints[" + std::to_string(i) + "] is not set");
        });
}

void NavigationScript_1::start() {
    reach_0 = true;
    invokeRepeating(&NavigationScript_1::checkNextPoint, 2.5f, 1.0f);
    invokeRepeating(&NavigationScript_1::lookForObstacles, 0.0f, 0.5f);
    // The described field is reset here, so a trip begins at the first entry whatever value it
    // held before.
    cpCounter = 0;
    agent = gameObject().getComponent<NavAgent>();
    body = gameObject().getComponent<Rigidbody>();
}

void NavigationScript_1::checkNextPoint() {
    const int count = int(checkPoints.size());
    if (count == 0) return;
    // Direction changes at the two ends; between them the flags keep their last values. With 3
    // entries the destinations run 0, 1, 2, 2, 1, 0, 0, 1: going forward the counter is used and
    // then raised, going backward it is lowered and then used.
    if (cpCounter == 0) {
        reach_0 = true;
        reach_1 = false;
    } else if (cpCounter == count) {
        reach_0 = false;
        reach_1 = true;
    }
    const float remaining = agent->remainingDistance();
    if (remaining < 5.0f && reach_0) {
        agent->setDestination(checkPoints[size_t(cpCounter)]->transform().position());
        ++cpCounter;
    } else if (remaining < 5.0f && reach_1) {
        cpCounter = std::max(cpCounter - 1, 0);
        agent->setDestination(checkPoints[size_t(cpCounter)]->transform().position());
    }
}

void NavigationScript_1::lookForObstacles() {
    PhysicsWorld* physics = engine().system<PhysicsWorld>();
    const Transform& ray = raycastPoint->transform();
    std::optional<RayHit> hit;
    // Without a physics world the hit stays empty, and the car drives on.
    if (physics) hit = physics->raycast(ray.position(), -ray.right(), 25.0f, physics->layerMatrix().mask(raycastPoint->layer()), body.get());
    if (hit && hit->tag == "PlayerBody") {
        agent->speed = 0.0f;
        Log::line("Collider");
    } else {
        agent->speed = float(speed);
    }
}

}  // namespace kerb::game
