#pragma once
#include <optional>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb {

// A view of the world from its object, drawn while enabled: to the window, or into the named render
// target when `renderTarget` is set (the minimap draws into "minimap", shown by a RawImage). The view
// looks along the object's forward axis (+Z) with its up axis (+Y) up. An orthographic camera shows
// `orthographicSize` units from the centre to the top edge (a top-down map); otherwise the view is a
// perspective of `fieldOfView`.
class Camera : public Behaviour<Camera> {
public:
    static constexpr const char* kType = "Camera";
    static void describe(Describe<Camera>& d);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    std::string renderTarget;
    bool orthographic = false;
    float orthographicSize = 50.0f;

    // The projection for a view `aspect` wide per unit of height, as the renderer draws it.
    glm::mat4 projection(float aspect) const;
    // Where `world` appears in this camera's view from its object: (0, 0) the lower left, (1, 1) the upper
    // right; nothing when it lies behind the camera.
    std::optional<glm::vec2> viewportPoint(glm::vec3 world, float aspect) const;
};

}  // namespace kerb
