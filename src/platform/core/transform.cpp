/*
 * Keeps a world pose beside the local one and renews it on read, asking the parent first, which
 * may do the same in turn. World setters convert into the parent's space and store local values,
 * so the local pose is the one source of truth; markStale() then reaches down the children.
 * transformPoint() and its inverse work from the local poses alone and use no kept value.
 */
#include "platform/core/transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace kerb {
namespace {
const Transform* parentOf(const Transform& t) {
    GameObject* p = t.gameObject().parent();
    return p ? &p->transform() : nullptr;
}
}  // namespace

void Transform::refresh() const {
    const Transform* p = parentOf(*this);
    if (world_.stale & kPositionStale) world_.position = p ? p->transformPoint(localPosition_) : localPosition_;
    if (world_.stale & kRotationStale) world_.rotation = p ? p->world().rotation * localRotation_ : localRotation_;
    // 7 becomes 4: the matrix stays stale until localToWorld() asks for it.
    world_.stale &= kMatrixStale;
}

void Transform::refreshMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* p = parentOf(*this);
    world_.toWorld = p ? p->localToWorld() * local : local;
    world_.stale &= ~kMatrixStale;
}

void Transform::markStale(uint8_t parts) {
    world_.stale |= parts;
    const GameObject& o = *owner_;
    for (size_t i = 0, n = o.childCount(); i < n; ++i) {
        Transform& t = o.child(i).transform();
        // Only 7 ends the walk. A child whose matrix was just read may stand at 3 and needs bit 4
        // again.
        if (t.world_.stale != kAllStale) t.markStale(kAllStale);
    }
}

void Transform::setPosition(glm::vec3 world) {
    const Transform* p = parentOf(*this);
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(glm::quat world) {
    const Transform* p = parentOf(*this);
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::setPositionAndRotation(glm::vec3 world, glm::quat rotation) {
    // As setPosition() then setRotation(), with one walk down the children: neither reads what the other
    // changes.
    const Transform* p = parentOf(*this);
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * rotation : rotation);
    markStale(kAllStale);
}

float Transform::yaw() const {
    glm::vec3 f = forward();
    float degrees = glm::degrees(std::atan2(f.x, f.z));
    if (degrees < 0.0f) degrees += 360.0f;
    // A tiny negative angle plus 360 rounds to 360.0f; it becomes 0 to keep the result below 360.
    return degrees >= 360.0f ? 0.0f : degrees;
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    glm::vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    const Transform* parent = parentOf(*this);
    return parent ? parent->transformPoint(p) : p;
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    const Transform* parent = parentOf(*this);
    // Undone from the outermost parent inwards, and in each object offset, rotation, then scale.
    // No scale component may be 0.
    glm::vec3 inParent = parent ? parent->inverseTransformPoint(world) : world;
    glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    return unrotated / localScale_;
}

void Transform::lookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    glm::vec3 dir = worldTarget - position();
    if (glm::length(dir) < 1e-6f) return;
    // quatLookAtLH looks along +Z, which is this world's forward.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::rotateYaw(float degrees) {
    // Multiplied on the left, so the turn is about the world's up axis, however the object is
    // tilted.
    setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * rotation());
}

glm::quat Transform::fromEuler(glm::vec3 d) {
    glm::quat yaw = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    glm::quat pitch = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    glm::quat roll = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    return yaw * pitch * roll;
}

glm::vec3 Transform::toEuler(glm::quat q) {
    // Inverse of fromEuler (Y * X * Z order).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    // Past about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and can't be
    // told apart, so yaw takes the whole turn and roll is 0.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float r) {
        float deg = glm::degrees(r);
        return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

glm::quat Transform::lerpRotation(glm::quat from, glm::quat to, float t) {
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    // q and -q are the same rotation; a negative dot means the blend would go the long way.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace kerb
