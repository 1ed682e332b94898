#include "platform/render/camera.h"

namespace kerb {

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("renderTarget", &Camera::renderTarget)
        .contract([](const Camera& c, ContractReport& r) {
            if (!(c.nearClip > 0.0f && c.farClip > c.nearClip))
                r.violation("Camera needs 0 < nearClip < farClip");
        });
}

}  // namespace kerb
