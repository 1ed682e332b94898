/*
 * Runs a boarding from the walk to the hand-back of the bus. update() moves the passenger while
 * the level's isAnimation is set; on arrival it disables itself, starts the fadingeffect() routine
 * and clears that flag. The routine darkens the screen over several frames, hides the figure and
 * schedules Pickupdone(), which undoes what Car_Parking::serveStop() did to the camera and the
 * bus. The object has to outlive its visible figure, since the delayed call and Gm still use it.
 */
#include "game/stops/character_animation.h"

#include <glm/geometric.hpp>

#include "game/level/g_manager.h"
#include "game/level/scene_lookup.h"
#include "game/stops/bus_stop.h"
#include "game/stops/car_parking.h"
#include "game/stops/figure_contract.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/vehicle/bus_controller.h"
#include "platform/vehicle/chase_camera.h"

namespace kerb::game {
namespace {
constexpr float kWalkSpeed = 0.3f;      // units per scaled second
// Measured to the bus object's position, so the walk ends one unit short of it.
constexpr float kArrivalDistance = 1.0f;
constexpr float kFadeExtraStep = 0.04f;  // per frame, on top of the scaled step, so a paused fade still ends
constexpr float kHandBackDelay = 2.0f;
}  // namespace

void Character_Animation::describe(Describe<Character_Animation>& d) {
    d.field("chase_cam", &Character_Animation::chase_cam)
        .field("car_cam_pos", &Character_Animation::car_cam_pos)
        .field("m_animator", &Character_Animation::m_animator)
        .field("speed", &Character_Animation::speed)
        .field("fadingImage", &Character_Animation::fadingImage)
        .op("SetComplete", &Character_Animation::SetComplete)
        .contract([](const Character_Animation& c, ContractReport& r) {
            // update() uses the animator without a null test, so a missing one has to be caught
            // here.
            checkFigureAnimator(r, "Character_Animation", "m_animator", c.m_animator,
                                {{"Grounded", Animator::ParameterKind::Bool}, {"MoveSpeed", Animator::ParameterKind::Float}});
            if (c.chase_cam.id.empty()) r.violation("Character_Animation chase_cam is not set");
            if (c.car_cam_pos.id.empty())
                r.violation("Character_Animation car_cam_pos is not set");
            else if (const GameObject* rig = c.car_cam_pos.get(); rig && !rig->getComponent<ChaseCamera>())
                r.violation("Character_Animation car_cam_pos " + rig->path() + " has no ChaseCamera");
            // The fade image is switched on at arrival and off again in Pickupdone(), so it has to
            // be off before the first boarding.
            if (c.fadingImage.id.empty())
                r.violation("Character_Animation fadingImage is not set");
            else if (const Image* fade = c.fadingImage.get(); fade && fade->enabled())
                r.violation("Character_Animation fadingImage must start disabled");
            if (!c.gameObject().getComponentInChildren<SkinnedMeshRenderer>(true))
                r.violation("Character_Animation needs a SkinnedMeshRenderer on " + c.gameObject().path() +
                            " or a child");
        });
}

void Character_Animation::awake() { storeInstance(*this); }

void Character_Animation::start() { m_isGrounded = true; }

void Character_Animation::SetComplete() { G_manager::Instance()->isComplete = true; }

void Character_Animation::update() {
    G_manager& level = *G_manager::Instance();
    // The flag belongs to the level, not to this passenger: serveStop() raises it and the arrival
    // below clears it.
    if (level.isAnimation) {
        m_animator->setBool("Grounded", m_isGrounded);
        m_animator->setFloat("MoveSpeed", speed);
        glm::vec3 bus = G_manager::car()->transform().position();
        glm::vec3 at = transform().position();
        glm::vec3 way = bus - at;
        float distance = glm::length(way);
        float step = kWalkSpeed * engine().clock().deltaTime();
        // The last step lands on the bus instead of overshooting. The same test avoids dividing by
        // zero when the distance is 0. Otherwise the offset is scaled to the step: at distance 5
        // and a 0.02 s frame the step is 0.006, so 0.0012 of the way is covered.
        at = distance <= step ? bus : at + way * (step / distance);
        transform().setPosition(at);
        if (glm::length(bus - at) < kArrivalDistance) {
            // Ends the walk, as a disabled component gets no more updates. The fade and its
            // delayed call are started after this and have to run while the component is disabled.
            setEnabled(false);
            m_animator->setFloat("MoveSpeed", 0.0f);
            fadingImage->setEnabled(true);
            // Gm::Dropdone() can enable this component again, and isdone keeps a second arrival
            // from starting another fade.
            if (!isdone) startRoutine(fadingeffect());
            isdone = true;
            BusStop::Instance()->pointEnable = true;
            level.isAnimation = false;
        }
    }
    // Only the animator is driven here; the position is left alone during a drop-off.
    if (level.isDropAnim) {
        m_animator->setBool("Grounded", m_isGrounded);
        m_animator->setFloat("MoveSpeed", speed);
    }
}

Routine Character_Animation::fadingeffect() {
    float i = 0.0f;
    fadingImage->setColor({0.0f, 0.0f, 0.0f, i});
    co_await nextFrame();
    while (true) {
        // With a 0.02 s frame, i grows by 0.06: the sixteenth step draws 0.96 and the seventeenth,
        // 1.02, leaves the loop. While paused it still grows by 0.04, which takes about 25 frames.
        i += engine().clock().deltaTime() + kFadeExtraStep;
        if (i > 1.0f) break;
        fadingImage->setColor({0.0f, 0.0f, 0.0f, i});
        co_await nextFrame();
    }
    fadingImage->setColor({0.0f, 0.0f, 0.0f, 255.0f});
    // Only the mesh is hidden. The object stays active for the delayed call below, and
    // Gm::update() can show the same mesh again.
    if (auto* mesh = gameObject().getComponentInChildren<SkinnedMeshRenderer>()) mesh->setEnabled(false);
    invoke(&Character_Animation::Pickupdone, kHandBackDelay);
}

// Runs once the screen has been black for the delay, so the camera's jump back happens around the
// moment the fade image goes away.
void Character_Animation::Pickupdone() {
    fadingImage->setEnabled(false);
    required(car_cam_pos->getComponent<ChaseCamera>(), "ChaseCamera on car_cam_pos").setEnabled(true);
    campos = required(engine().find(mainCameraName()), "main camera object named \"" + mainCameraName() + "\"");
    G_manager& level = *G_manager::Instance();
    // Once the level has ended (the final bay, or a failure meanwhile) the bus stays where it stopped,
    // behind the result panel.
    bool ended = level.levelEnded();
    // The controls and the constraints at the end go together: a bus with controls but still
    // frozen could not drive, and one released after the level ended could roll away.
    if (!ended) required(G_manager::car()->getComponent<BusController>(), "BusController on the bus").setEnabled(true);
    const Transform& view = campos->transform();
    // serveStop() had moved this camera to the bus's "camPos1"; it now takes the main camera's
    // pose.
    chase_cam->transform().setPosition(view.position());
    chase_cam->transform().setRotation(view.rotation());
    level.isAnimation = false;
    fadingImage->setColor({1.0f, 1.0f, 1.0f, 0.0f});
    Car_Parking::ParkingGauge()->setFillAmount(0.0f);
    if (!ended) G_manager::carBody().constraints = Rigidbody::None;
}

}  // namespace kerb::game
