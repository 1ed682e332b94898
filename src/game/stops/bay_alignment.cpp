#include "game/stops/bay_alignment.h"

#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/session_state.h"
#include "platform/physics/collider.h"

namespace kerb::game {
namespace {

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// The right-hand side of a direction on the ground (x right of z, as the world's axes are).
glm::vec2 rightOf(glm::vec2 d) { return {d.y, -d.x}; }

// fn(object) for each active object of `root`'s tree (itself included) that carries the tag and a
// collider. The engine's list of tagged objects holds a handful, where the bus's tree holds hundreds.
template <class Fn>
void forEachTaggedCollider(const GameObject& root, std::string_view tag, Fn& fn) {
    root.engine().forEachWithTag(tag, [&](const GameObject& o) {
        if ((&o == &root || o.isDescendantOf(root)) && o.getComponent<Collider>()) fn(o);
    });
}

// The last frame's answer: which engine, frame, bus and bay it was for.
struct Measured {
    const Engine* engine = nullptr;
    long frame = -1;
    ObjectId bus, bay;
    bool found = false;
    BayAlignment alignment;
};
Measured lastMeasured;

// The open bay as the last frame it was asked for found it, kept in the engine's session.
struct OpenBay {
    long frame = -1;
    Handle<GameObject> bay;
};

}  // namespace

GameObject* BayAlignment::openBayThisFrame(const Engine& engine) {
    OpenBay& open = currentSession().get<OpenBay>();
    const long frame = engine.clock().frameCount();
    if (open.frame != frame) open = {frame, Handle<GameObject>(engine.findWithTag("ParkingObj"))};
    return open.bay.get();
}

float BayAlignment::offset() const { return std::hypot(along, across); }

bool BayAlignment::measure(const GameObject& bus, const GameObject& bay, BayAlignment& out) {
    const GameObject* front = bay.findChild("Cube1");
    const GameObject* rear = bay.findChild("Cube2");
    if (!front || !rear) return false;
    glm::vec2 bayFront = flat(front->transform().position()), bayRear = flat(rear->transform().position());
    glm::vec2 bayMiddle = (bayFront + bayRear) * 0.5f;
    glm::vec2 bayDir = glm::length(bayFront - bayRear) > 1e-3f ? glm::normalize(bayFront - bayRear) : glm::vec2(0, 1);

    // The bus's own ends: its parking colliders, furthest forward and furthest back.
    glm::vec3 forward = bus.transform().forward();
    const GameObject *nose = nullptr, *tail = nullptr;
    float most = -1e9f, least = 1e9f;
    // Of two ends equally far forward (or back), the one first in the bus's hierarchy counts.
    auto consider = [&](const GameObject& end) {
        float ahead = glm::dot(end.transform().position() - bus.transform().position(), forward);
        if (ahead > most || (ahead == most && nose && Engine::comesFirst(end, *nose))) most = ahead, nose = &end;
        if (ahead < least || (ahead == least && tail && Engine::comesFirst(end, *tail))) least = ahead, tail = &end;
    };
    forEachTaggedCollider(bus, "ParkingCollider", consider);
    glm::vec2 busMiddle = flat(bus.transform().position()), busDir = glm::normalize(flat(forward));
    if (nose && tail && nose != tail) {
        glm::vec2 n = flat(nose->transform().position()), t = flat(tail->transform().position());
        busMiddle = (n + t) * 0.5f;
        if (glm::length(n - t) > 1e-3f) busDir = glm::normalize(n - t);
    }

    glm::vec2 d = busMiddle - bayMiddle;
    out.along = glm::dot(d, bayDir);
    out.across = glm::dot(d, rightOf(bayDir));
    out.angle = glm::degrees(std::atan2(glm::dot(busDir, rightOf(bayDir)), glm::dot(busDir, bayDir)));
    return true;
}

bool BayAlignment::measureThisFrame(const Engine& engine, const GameObject& bus, const GameObject& bay, BayAlignment& out) {
    Measured& m = lastMeasured;
    long frame = engine.clock().frameCount();
    if (m.engine != &engine || m.frame != frame || m.bus != bus.id() || m.bay != bay.id()) {
        m = {&engine, frame, bus.id(), bay.id(), false, {}};
        m.found = measure(bus, bay, m.alignment);
    }
    if (m.found) out = m.alignment;
    return m.found;
}

}  // namespace kerb::game
