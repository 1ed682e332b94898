/*
 * Builds a see-through copy of a bus and moves it along a recorded list of poses. make copies the
 * look, hands over the track and places the ghost at once; after that each update advances the
 * elapsed time and asks `at` for the pose between two samples.
 */
#include "game/vehicle/ghost_bus.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"

namespace kerb::game {
namespace {

// The object's tree with its renderers and nothing else, tinted see-through.
void copyLook(Engine& engine, const GameObject& from, GameObject& to) {
    // The root's position and rotation are not copied here, because place sets them from the
    // track.
    to.transform().setLocalScale(from.transform().localScale());
    if (const MeshRenderer* r = from.getComponent<MeshRenderer>()) {
        MeshRenderer& copy = to.addComponent<MeshRenderer>();
        copy.mesh = r->mesh;
        copy.primitive = r->primitive;
        copy.material = r->material;
        copy.color = r->color * GhostBus::kTint;
        copy.emission = r->emission + GhostBus::kGlow;
        copy.setEnabled(r->enabled());
    }
    // Children get their local pose here and their scale in the recursive call.
    for (size_t i = 0; i < from.childCount(); ++i) {
        const GameObject& child = from.child(i);
        GameObject& c = engine.createObject(child.name(), &to);
        c.transform().setLocalPosition(child.transform().localPosition());
        c.transform().setLocalRotation(child.transform().localRotation());
        copyLook(engine, child, c);
        c.setActive(child.activeSelf());
    }
}

}  // namespace

GameObject& GhostBus::make(Engine& engine, const GameObject& bus, std::vector<Pose> track, double levelSeconds) {
    GameObject& ghost = engine.createObject("Ghost");
    copyLook(engine, bus, ghost);
    GhostBus& g = ghost.addComponent<GhostBus>();
    g.track = std::move(track);
    g.elapsed_ = levelSeconds;
    g.place();
    return ghost;
}

// At 0.25 s the place is about 2.5, so the result lies halfway between poses 2 and 3. Negative
// times give the first pose, an empty track the default one.
GhostBus::Pose GhostBus::at(const std::vector<Pose>& track, double seconds) {
    if (track.empty()) return {};
    double place = std::max(0.0, seconds / kTrackStep);
    size_t i = size_t(place);
    // Also covers a track of one pose, and keeps i + 1 valid below.
    if (i + 1 >= track.size()) return track.back();
    float t = float(place - double(i));
    const Pose& a = track[i];
    const Pose& b = track[i + 1];
    // From 350 to 10 degrees the difference of -340 becomes 20, not a near full turn back.
    float turn = std::remainder(b.yaw - a.yaw, 360.0f);  // the short way round
    return {a.position + (b.position - a.position) * t, a.yaw + turn * t};
}

void GhostBus::place() {
    Pose p = at(track, elapsed_);
    gameObject().transform().setPositionAndRotation(p.position, glm::angleAxis(glm::radians(p.yaw), glm::vec3(0, 1, 0)));
}

void GhostBus::update() {
    elapsed_ += engine().clock().deltaTime();
    // With 30 poses the last is reached at 2.9 s and held until 3.0 s, then the object is switched
    // off.
    if (track.empty() || elapsed_ > double(track.size()) * kTrackStep) {
        gameObject().setActive(false);
        return;
    }
    place();
}

}  // namespace kerb::game
