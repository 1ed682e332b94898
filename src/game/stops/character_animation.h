#pragma once
#include <string>

#include "game/session/game_session.h"
#include "platform/core/behaviour.h"

namespace kerb {
class Animator;
class Image;
}  // namespace kerb

namespace kerb::game {

// A boarding passenger, created when a stop is served. While the level controller's `isAnimation` is
// set it walks to the bus; on arrival the screen fades to black, the next stop is requested, the
// passenger vanishes, and two seconds after black the camera, the bus and its controls are handed back.
class Character_Animation : public Behaviour<Character_Animation>, public ClassInstance<Character_Animation> {
public:
    static constexpr const char* kType = "Character_Animation";
    static void describe(Describe<Character_Animation>& d);

    Handle<GameObject> chase_cam;    // put back at the main camera's pose when boarding ends
    Handle<GameObject> car_cam_pos;  // carries the chase camera component
    float speed = 0.0f;              // "MoveSpeed" while walking
    Handle<Image> fadingImage;       // the full-screen fade
    // The scene object name of the chase camera's main camera, from the settings.
    static std::string& mainCameraName() { return GameSession::current().mainCameraName; }

    void awake() override;
    void start() override;
    void update() override;

    // Marks the level as complete; for scenes that end a level with a passenger.
    void SetComplete();
    void Pickupdone();
    Routine fadingeffect();

private:
    Handle<GameObject> campos;
    Handle<Animator> m_animator;
    bool m_isGrounded = false;
    bool isdone = false;
};

}  // namespace kerb::game
