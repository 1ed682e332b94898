/*
 * Counts how many colliders of each body are inside a trigger: the first one in changes the chase
 * camera's view, and the body must leave with all of them before an entry changes it again.
 */
#include "game/level/tunnel_camera.h"

#include "game/level/scene_lookup.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/chase_camera.h"

namespace kerb::game {
namespace {

ObjectId bodyOf(const Component& other) {
    const auto* collider = dynamic_cast<const Collider*>(&other);
    const Rigidbody* body = collider ? collider->attachedRigidbody() : nullptr;
    return body ? body->gameObject().id() : other.gameObject().id();
}

}  // namespace

void Tunnel_camera::onTriggerEnter(Component& other) {
    if (inside_[bodyOf(other)]++ > 0) return;  // another collider of a body already inside
    required(engine().findObjectOfType<ChaseCamera>(), "ChaseCamera").ChangeView();
}

void Tunnel_camera::onTriggerExit(Component& other) {
    auto it = inside_.find(bodyOf(other));
    // An exit with no counted entry is ignored. With three colliders inside, the third exit
    // reaches 0 and drops the entry.
    if (it != inside_.end() && --it->second <= 0) inside_.erase(it);
}

}  // namespace kerb::game
