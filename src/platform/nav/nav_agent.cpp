/*
 * Holds the agent's side of navigation: it signs on and off with the NavSystem, records a
 * destination as pending and measures the distance left, but plans and moves nothing itself.
 */
#include "platform/nav/nav_agent.h"

#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "platform/nav/nav_system.h"

namespace kerb {

void NavAgent::describe(Describe<NavAgent>& d) {
    d.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("baseOffset", &NavAgent::baseOffset);
}

void NavAgent::setDestination(glm::vec3 target) {
    Motion& m = motion_.value;
    m.hasDestination = true;
    m.pending = true;
    m.destination = target;
}

float NavAgent::remainingDistance() const {
    const Motion& m = motion_.value;
    if (!m.hasDestination) return 0.0f;
    if (m.pending) {
        // An agent not yet placed has no surface position, so the object's origin is lowered by
        // baseOffset instead.
        glm::vec3 from = m.placed ? m.position : transform().position() - glm::vec3(0.0f, baseOffset, 0.0f);
        return glm::distance(from, m.destination);
    }
    if (m.next >= m.corners.size()) return 0.0f;
    // With 4 and 6 units between three corners, rest is {10, 6, 0}; 1 unit before the middle
    // corner this gives 1 + 6 = 7.
    return glm::distance(m.position, m.corners[m.next]) + m.rest[m.next];
}

void NavAgent::onEnable() {
    if (NavSystem* nav = engine().system<NavSystem>()) nav->add(*this);
}

void NavAgent::onDisable() {
    motion_.value.placed = false;
    if (NavSystem* nav = engine().system<NavSystem>()) nav->remove(*this);
}

}  // namespace kerb
