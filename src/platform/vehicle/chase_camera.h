#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace kerb {

// The camera that follows the bus: it keeps behind and above its target, easing after it, and never
// behind a wall (a ray from the target to the camera pulls it in front of the first solid collider).
// Three views, cycled by ChangeView (the tunnels call it; so does the "ChangeView" button, C):
//   Behind  `distance` behind and `height` above, looking at the target;
//   High    the same from `highDistance` and `highHeight`;
// In both, while the target's BusController is in reverse gear the camera swings round to the front
// and looks back over the bus at where it is going (`reverseView`), and the camera leans a little into
// corners, `leanPerG` degrees per g of sideways pull on the target, at most `maxLean`.
//   Cab     at `cabOffset` in the target's axes, looking ahead with it. The target's child named
//           `cabHidden` (its outer body) is hidden meanwhile, so that the view looks out through the
//           cab rather than at the inside of the body; it shows again in the other views, while the
//           camera holds a scripted viewpoint, and when the camera is disabled.
//
// It moves the object named `cameraName` (found once, when set), or its own object. It follows
// `target`, which the game sets (the level start gives it the spawned bus). While the target's Rigidbody is
// frozen in place (freeze all), the camera stays where it is put, so a scripted viewpoint (a stop's
// boarding view) holds until the bus is released. Disabled, it leaves the camera alone.
class ChaseCamera : public Behaviour<ChaseCamera> {
public:
    static constexpr const char* kType = "ChaseCamera";
    static void describe(Describe<ChaseCamera>& d);

    enum View { Behind = 0, High = 1, Cab = 2, ViewCount = 3 };

    Handle<GameObject> target;
    std::string cameraName;
    int view = Behind;
    float distance = 13.0f;
    float height = 5.0f;
    float lookHeight = 2.0f;
    float highDistance = 22.0f;
    float highHeight = 14.0f;
    glm::vec3 cabOffset{-0.6f, 2.6f, 5.0f};
    std::string cabHidden;
    float positionSharpness = 5.0f;  // per second: how quickly the camera closes on its place
    float rotationSharpness = 3.0f;  // per second: how quickly it swings round behind the target
    float wallMargin = 0.4f;
    bool reverseView = true;
    float leanPerG = 8.0f;
    float maxLean = 3.0f;
    float leanSharpness = 4.0f;  // per second: how quickly the lean follows the pull
    bool holdWhileTargetFrozen = true;

    void ChangeView();
    // The object it moves and the object it follows, or null.
    GameObject* camera();
    GameObject* followed();

    void onEnable() override { snap_ = true; }
    void onDisable() override { restoreBody(); }
    void lateUpdate() override;

private:
    void restoreBody();

    Handle<GameObject> hiddenBody_;
    Handle<GameObject> camera_;
    float yaw_ = 0.0f;
    float lean_ = 0.0f;
    bool snap_ = true;
};

}  // namespace kerb
