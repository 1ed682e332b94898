/*
 * Moves the figure along the forward axis read that frame, so turning the object steers it.
 */
#include "game/traffic/pedestrian_movement.h"

#include "platform/core/transform.h"

namespace kerb::game {

void Pedestrian_movement::update() { transform().translate(transform().forward() * kStep); }

}  // namespace kerb::game
