/*
 * Places a camera each frame from the pose of the object it follows. lateUpdate takes the view
 * button first, then stops early when an object is missing, the followed body is frozen, or the
 * cab view has set the pose outright. Otherwise it eases a heading, derives a place from it, pulls
 * that in front of walls, aims, and adds the lean last. Enabling and ChangeView set snap_, which
 * skips the easing until a frame has placed the camera.
 */
#include "platform/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_controller.h"

namespace kerb {
namespace {

// From `from` towards `to` by `t` of the way round the shorter side, degrees.
float towardsAngle(float from, float to, float t) {
    // From 350 to 10: -340 + 540 = 200, less 180 gives 20, the short way round.
    float delta = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return from + delta * t;
}

}  // namespace

void ChaseCamera::describe(Describe<ChaseCamera>& d) {
    d.field("target", &ChaseCamera::target)
        .field("cameraName", &ChaseCamera::cameraName)
        .field("view", &ChaseCamera::view)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("highDistance", &ChaseCamera::highDistance)
        .field("highHeight", &ChaseCamera::highHeight)
        .field("cabOffset", &ChaseCamera::cabOffset)
        .field("cabHidden", &ChaseCamera::cabHidden)
        .field("positionSharpness", &ChaseCamera::positionSharpness)
        .field("rotationSharpness", &ChaseCamera::rotationSharpness)
        .field("wallMargin", &ChaseCamera::wallMargin)
        .field("holdWhileTargetFrozen", &ChaseCamera::holdWhileTargetFrozen)
        .field("reverseView", &ChaseCamera::reverseView)
        .field("leanPerG", &ChaseCamera::leanPerG)
        .field("maxLean", &ChaseCamera::maxLean)
        .field("leanSharpness", &ChaseCamera::leanSharpness)
        .op("ChangeView", &ChaseCamera::ChangeView);
}

void ChaseCamera::ChangeView() {
    // The field may hold a number outside the views, so it is clamped first: 2 steps to 0, and 7
    // counts as 2 and does the same.
    view = (std::clamp(view, 0, ViewCount - 1) + 1) % ViewCount;
    snap_ = true;
}

GameObject* ChaseCamera::camera() {
    if (cameraName.empty()) return &gameObject();
    if (!camera_) camera_ = Handle<GameObject>(engine().find(cameraName));
    return camera_.get();
}

GameObject* ChaseCamera::followed() { return target.get(); }

void ChaseCamera::restoreBody() {
    if (GameObject* outer = hiddenBody_.get()) outer->setActive(true);
    // With the handle empty, further calls leave the body's active state alone and the next cab
    // view can hide it again.
    hiddenBody_ = {};
}

void ChaseCamera::lateUpdate() {
    if (const InputSystem* input = engine().system<InputSystem>(); input && input->buttonPressed("ChangeView"))
        ChangeView();
    GameObject* followedObject = followed();
    GameObject* cam = camera();
    if (!followedObject || !cam) return;
    const Rigidbody* body = followedObject->getComponent<Rigidbody>();
    if (holdWhileTargetFrozen && body && body->isFrozen()) {
        // The camera's pose is left untouched. After release the easing reads the camera's own
        // position, so it glides from wherever it was put.
        restoreBody();
        return;
    }

    const Transform& t = followedObject->transform();
    Transform& c = cam->transform();
    if (view == Cab && !cabHidden.empty() && !hiddenBody_) {
        if (GameObject* outer = followedObject->findChild(cabHidden)) {
            outer->setActive(false);
            hiddenBody_ = Handle<GameObject>(outer);
        }
    } else if (view != Cab) {
        restoreBody();
    }
    if (view == Cab) {
        c.setPositionAndRotation(t.position() + t.rotation() * cabOffset, t.rotation());
        snap_ = false;
        return;
    }

    float dt = engine().clock().deltaTime();
    const BusController* driver = followedObject->getComponent<BusController>();
    float heading = t.yaw() + (reverseView && driver && driver->isReverse() ? 180.0f : 0.0f);
    // The exponential makes easing independent of frame rate: at sharpness 3, one frame of 0.02 s
    // closes about 6% of the gap, as do two of 0.01 s.
    yaw_ = snap_ ? heading : towardsAngle(yaw_, heading, 1.0f - std::exp(-rotationSharpness * dt));
    bool high = view == High;
    glm::vec3 pivot = t.position() + glm::vec3(0, lookHeight, 0);
    glm::vec3 behind = glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, -1);
    glm::vec3 wanted = t.position() + behind * (high ? highDistance : distance) + glm::vec3(0, high ? highHeight : height, 0);
    glm::vec3 place = snap_ ? wanted : glm::mix(c.position(), wanted, 1.0f - std::exp(-positionSharpness * dt));

    // Keep out of buildings: nothing solid between the target and the camera.
    if (PhysicsWorld* world = engine().system<PhysicsWorld>()) {
        // Tested after the easing, since the eased place can itself lie beyond a wall. A hit at 6
        // m with a margin of 0.4 gives 5.6 m; one nearer than the margin gives the pivot itself.
        glm::vec3 out = place - pivot;
        float reach = glm::length(out);
        if (auto hit = world->raycast(pivot, out, reach, LayerMatrix::kAllLayers, body))
            place = pivot + out / reach * std::max(0.0f, hit->distance - wallMargin);
    }
    c.setPosition(place);
    c.lookAt(pivot);

    // The sideways pull is the turning rate times the speed; leaning into it tilts the view's top
    // towards the inside of the corner.
    float pull = body ? body->angularVelocity().y * glm::dot(body->velocity(), t.forward()) / 9.81f : 0.0f;
    // At 10 m/s, turning at 0.3 rad/s pulls 0.31 g and leans 2.4 degrees at 8 per g; at 0.5 rad/s
    // the 4.1 is cut to 3.
    float lean = std::clamp(pull * leanPerG, -maxLean, maxLean);
    lean_ = snap_ ? lean : lean_ + (lean - lean_) * (1.0f - std::exp(-leanSharpness * dt));
    // This has to follow lookAt, which sets the rotation afresh; for the same reason the lean does
    // not add up over frames.
    c.setRotation(c.rotation() * glm::angleAxis(glm::radians(-lean_), glm::vec3(0, 0, 1)));
    snap_ = false;
}

}  // namespace kerb
