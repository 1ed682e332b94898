/*
 * Builds a camera's projection matrix and uses it to place world points in the camera's view.
 * `viewportPoint` goes through `projection`, so both agree on clamping and on the orthographic or
 * perspective choice.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"

namespace kerb {

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("renderTarget", &Camera::renderTarget)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .contract([](const Camera& c, ContractReport& r) {
            if (!(c.nearClip > 0.0f && c.farClip > c.nearClip))
                r.violation("Camera needs 0 < nearClip < farClip");
            if (c.orthographic && !(c.orthographicSize > 0.0f))
                r.violation("Camera orthographicSize must be positive");
        });
}

glm::mat4 Camera::projection(float aspect) const {
    // The clamps keep the matrix finite even for field values the contract reports. A `nearClip`
    // of 0.3 with a `farClip` of 0.1, for example, gives a far plane of 0.6.
    float near = std::max(nearClip, 1e-3f);
    float far = std::max(farClip, near * 2.0f);
    aspect = std::max(aspect, 1e-3f);
    if (orthographic) {
        float h = std::max(orthographicSize, 1e-3f);
        // Left-handed because the view looks along +Z, with depth from -1 to 1 as OpenGL expects.
        // A size of 50 at aspect 2 spans -100 to 100 across and -50 to 50 up.
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near, far);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, near, far);
}

std::optional<glm::vec2> Camera::viewportPoint(glm::vec3 world, float aspect) const {
    const Transform& t = gameObject().transform();
    // The view matrix is the inverse of the object's placement, built from position and rotation
    // only so that its scale does not affect the picture.
    glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
    glm::vec4 clip = projection(aspect) * view * glm::vec4(world, 1.0f);
    // In perspective, `clip.w` is the distance along the forward axis. Points behind the camera or
    // almost level with it stop here, before the division.
    if (clip.w <= 1e-4f) return std::nullopt;
    // Maps -1..1 to 0..1, so the centre lands at (0.5, 0.5). The result is not clamped: points
    // outside the view give values below 0 or above 1.
    return glm::vec2(clip) / clip.w * 0.5f + 0.5f;
}

}  // namespace kerb
