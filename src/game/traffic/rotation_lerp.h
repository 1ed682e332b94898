#pragma once
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace kerb::game {

// Normalised linear interpolation of rotations at t clamped to 0..1, the short way round: quick, and
// close enough to a spherical one for the small steps the movers and spinning pickups take.
inline glm::quat lerpRotation(glm::quat from, glm::quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace kerb::game
