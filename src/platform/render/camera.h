#pragma once
#include <string>

#include "platform/core/behaviour.h"

namespace kerb {

// A view of the world from its object, drawn while enabled: to the window, or into the named render
// target when `renderTarget` is set (the minimap draws into "minimap", shown by a RawImage).
class Camera : public Behaviour<Camera> {
public:
    static constexpr const char* kType = "Camera";
    static void describe(Describe<Camera>& d);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    std::string renderTarget;
};

}  // namespace kerb
