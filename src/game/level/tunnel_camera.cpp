#include "game/level/tunnel_camera.h"

#include "game/level/scene_lookup.h"
#include "platform/core/engine.h"
#include "platform/vehicle/chase_camera.h"

namespace kerb::game {

void Tunnel_camera::onTriggerEnter(Component&) {
    required(engine().findObjectOfType<ChaseCamera>(), "ChaseCamera").ChangeView();
}

}  // namespace kerb::game
