#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace kerb {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent.
// World axes: +Y up, +Z forward, +X right (so a positive yaw turns forward towards +X, clockwise
// seen from above). Angles are in degrees wherever the game sees them.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p) { localPosition_ = p; }
    void setLocalRotation(glm::quat r) { localRotation_ = glm::normalize(r); }
    void setLocalScale(glm::vec3 s) { localScale_ = s; }

    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(glm::vec3 world);
    void setRotation(glm::quat world);
    void setPositionAndRotation(glm::vec3 world, glm::quat rotation);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    // Heading about the world up axis, 0 to 360 degrees, 0 facing +Z.
    float yaw() const;

    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::mat4 localToWorld() const;

    void lookAt(glm::vec3 worldTarget, glm::vec3 worldUp = glm::vec3(0, 1, 0));
    void translate(glm::vec3 worldOffset) { setPosition(position() + worldOffset); }
    void rotateYaw(float degrees);

    // Euler angles in degrees, applied as roll (Z), then pitch (X), then yaw (Y).
    static glm::quat fromEuler(glm::vec3 degrees);
    static glm::vec3 toEuler(glm::quat rotation);
    // Normalised linear interpolation at t clamped to 0..1, the short way round: quick, and close enough
    // to a spherical one for the small steps that movers and spinning pickups take.
    static glm::quat lerpRotation(glm::quat from, glm::quat to, float t);

    GameObject& gameObject() const { return *owner_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
};

}  // namespace kerb
