#include "platform/render/camera.h"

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

}  // namespace kerb
