#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace kerb {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent.
// The world pose is kept, not recomputed on every read: a change of the local pose or of the parent marks
// the object and its descendants stale, and the next read brings it up to date from the parent down, so
// objects that never move (the city, checkpoints) are worked out once. An object is stale whenever its
// parent is, which lets the marking stop at the first stale descendant (the matrix is kept the same way,
// apart). The kept pose is worked out
// with the same arithmetic as a walk up the parents, to the last bit: the vehicles' physics is
// sensitive enough that a different rounding changes how a level plays.
// World axes: +Y up, +Z forward, +X right (so a positive yaw turns forward towards +X, clockwise
// seen from above). Angles are in degrees wherever the game sees them.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        markStale(kAllStale);
    }
    void setLocalRotation(glm::quat r) {
        localRotation_ = glm::normalize(r);
        markStale(uint8_t(kAllStale & ~kPositionStale));
    }
    void setLocalScale(glm::vec3 s) {
        localScale_ = s;
        markStale(kAllStale);
    }

    glm::vec3 position() const { return world().position; }
    glm::quat rotation() const { return world().rotation; }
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
    glm::mat4 localToWorld() const {
        if (world_.stale & kMatrixStale) refreshMatrix();
        return world_.toWorld;
    }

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
    // What of the kept world pose must be worked out again. The matrix (toWorld) apart, as only drawing
    // and a few others read it: it is made when read. The position apart from the rotation, as an
    // object that only turns keeps its position (that depends on its parents and its local position
    // alone): a spinning pickup does not walk up its parents every frame.
    enum : uint8_t { kPositionStale = 1, kRotationStale = 2, kMatrixStale = 4, kAllStale = 7 };
    struct World {
        glm::mat4 toWorld{1.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        uint8_t stale = kAllStale;
    };
    const World& world() const {
        if (world_.stale & (kPositionStale | kRotationStale)) refresh();
        return world_;
    }
    void refresh() const;
    void refreshMatrix() const;
    // The `parts` of this object, and all of its descendants, must be worked out again.
    void markStale(uint8_t parts);

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    mutable World world_;
};

}  // namespace kerb
