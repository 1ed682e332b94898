/*
 * Turns the input axes into motor, brake and steering values for four wheel colliders on each
 * physics step, and poses the wheel meshes and rear lamps on each rendered frame. In a physics
 * step Drive runs first and HandBrake second, so a held hand brake overwrites the torques that
 * Drive has just written. The speed and hand-brake state left by that step are what the frame's
 * lamp choice reads later. The Rigidbody has to be looked up by start before the first physics
 * step, because steering reads its velocity.
 */
#include "game/vehicle/basicmovement.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/renderer.h"

namespace kerb::game {

void Basicmovement::describe(Describe<Basicmovement>& d) {
    d.field("rfw", &Basicmovement::rfw)
        .field("rbw", &Basicmovement::rbw)
        .field("lfw", &Basicmovement::lfw)
        .field("lbw", &Basicmovement::lbw)
        .field("flw", &Basicmovement::flw)
        .field("frw", &Basicmovement::frw)
        .field("blw", &Basicmovement::blw)
        .field("brw", &Basicmovement::brw)
        .field("currentspeed", &Basicmovement::currentspeed)
        .field("braked", &Basicmovement::braked)
        .field("lightp", &Basicmovement::lightp)
        .field("lightp1", &Basicmovement::lightp1)
        .field("ibl", &Basicmovement::ibl, "material")
        .field("bbl", &Basicmovement::bbl, "material")
        .field("rbl", &Basicmovement::rbl, "material")
        .field("car", &Basicmovement::car)
        .contract([](const Basicmovement& b, ContractReport& r) {
            // Adds a violation and carries on, so one check reports all the unset fields together.
            auto need = [&](bool set, const char* field) {
                if (!set) r.violation(std::string("Basicmovement.") + field + " is not set");
            };
            need(bool(b.rfw), "rfw"), need(bool(b.rbw), "rbw"), need(bool(b.lfw), "lfw"), need(bool(b.lbw), "lbw");
            need(bool(b.flw), "flw"), need(bool(b.frw), "frw"), need(bool(b.blw), "blw"), need(bool(b.brw), "brw");
            for (const auto* lamp : {&b.lightp, &b.lightp1}) {
                const char* name = lamp == &b.lightp ? "lightp" : "lightp1";
                need(bool(*lamp), name);
                // The lamp handle is tested first because the renderer lookup goes through it.
                if (*lamp && !(*lamp)->getComponent<Renderer>())
                    r.violation(std::string("Basicmovement.") + name + " has no renderer");
            }
            if (!b.gameObject().getComponent<Rigidbody>()) r.violation("Basicmovement needs a Rigidbody on its object");
        });
}

// A radius of 0.5 at 100 rpm gives 3, 300, 18000 and then 18. Keep the order of the steps: single
// precision rounds after each one, and a regrouped product could land on another whole number.
float Basicmovement::wheelSpeed(float radius, float rpm) {
    float speed = radius * 6.0f;
    speed *= rpm;
    speed *= 60.0f;
    speed /= 1000.0f;
    return std::nearbyint(speed);  // the default rounding mode sends halves to the even neighbour
}

// The limits differ at their ends: exactly 350 still drives, exactly -100 does not.
bool Basicmovement::motorDrives() const {
    return currentspeed <= topspeed && currentspeed > -maxreversespeed && !braked;
}

// At 25 units a second t is 0.5 and the lock is 50 - 45 x 0.5 = 27.5 degrees. The clamp holds it
// at 5 degrees beyond 50 units a second.
float Basicmovement::steeringLock(float bodySpeed) const {
    float t = std::clamp(bodySpeed / loweststeeratspeed, 0.0f, 1.0f);
    return lowspeedsteerangle + (highspeedsteerangle - lowspeedsteerangle) * t;
}

// Braking is tested before reversing. At a standstill with the throttle pulled back no test
// matches, so the lamps stay idle until the wheel speed rounds below zero. The result refers to a
// member of this component and lives no longer than it.
const AssetRef& Basicmovement::lampMaterial(float throttle) const {
    if ((currentspeed > 0.0f && throttle < 0.0f) || (currentspeed <= 0.0f && throttle > 0.0f && braked)) return bbl;
    if (currentspeed < 0.0f && throttle < 0.0f) return rbl;
    return ibl;
}

// Without an input system the defaults stand: no steering, no hand brake and no throttle, so the
// coasting brake applies.
Basicmovement::Controls Basicmovement::controls() const {
    Controls in;
    if (const InputSystem* input = engine().system<InputSystem>()) {
        in.vertical = input->axis("Vertical");
        in.horizontal = input->axis("Horizontal");
        in.throttleHeld = input->buttonHeld("Vertical");
        in.handBrake = input->buttonHeld("Jump");
    }
    return in;
}

void Basicmovement::start() { body = gameObject().getComponent<Rigidbody>(); }

void Basicmovement::fixedUpdate() {
    const Controls in = controls();
    Drive(in);
    HandBrake(in);
}

void Basicmovement::Drive(const Controls& in) {
    currentspeed = wheelSpeed(lbw->radius, lbw->rpm());
    // `braked` still holds the last step's hand brake here.
    const float torque = motorDrives() ? maxTorque * in.vertical : 0.0f;
    rbw->motorTorque = torque;
    lbw->motorTorque = torque;
    // Written on each step, which is also what releases the hand brake: its 100 is replaced here
    // by 0 or 20.
    const float coast = in.throttleHeld ? 0.0f : decelarationspeed;
    rbw->brakeTorque = coast;
    lbw->brakeTorque = coast;
    // The length of the velocity has no sign, so reversing fast narrows the lock as well.
    const float steer = steeringLock(glm::length(body->velocity())) * in.horizontal;
    lfw->steerAngle = steer;
    rfw->steerAngle = steer;
}

void Basicmovement::HandBrake(const Controls& in) {
    braked = in.handBrake;
    if (!braked) return;
    rbw->brakeTorque = maxbraketorque;
    lbw->brakeTorque = maxbraketorque;
    rbw->motorTorque = 0.0f;
    lbw->motorTorque = 0.0f;
}

void Basicmovement::update() {
    const float dt = engine().clock().deltaTime();
    auto spin = [dt](const Handle<GameObject>& mesh, const WheelCollider& wheel) {
        Transform& t = mesh->transform();
        // Revolutions per minute become degrees for this frame: 60 rpm over 0.02 s is 7.2 degrees.
        // Multiplying on the right turns the mesh about its own X axis.
        float degrees = dt * (wheel.rpm() / 60.0f * 360.0f);
        t.setLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f)));
    };
    spin(flw, *lfw);
    spin(blw, *lbw);
    spin(frw, *rfw);
    spin(brw, *rbw);

    const AssetRef& lamp = lampMaterial(controls().vertical);
    for (const Handle<GameObject>* light : {&lightp, &lightp1})
        if (Renderer* r = (*light)->getComponent<Renderer>()) r->material = lamp;
}

}  // namespace kerb::game
