#pragma once
#include "platform/core/behaviour.h"

namespace kerb {
class Rigidbody;
class WheelCollider;
}  // namespace kerb

namespace kerb::game {

// Drives a four-wheeled vehicle of wheel colliders straight from the input axes: rear-wheel drive up
// to a top and a reverse speed, front-wheel steering whose lock narrows from 50 degrees at rest to 5 at
// 50 units a second, a coasting brake while no throttle is held, the "Jump" button as hand brake,
// spinning wheel meshes and rear lamps that show idle, braking or reversing. Sits on the vehicle's root
// object, with its Rigidbody.
class Basicmovement : public Behaviour<Basicmovement> {
public:
    static constexpr const char* kType = "Basicmovement";
    static void describe(Describe<Basicmovement>& d);

    Handle<WheelCollider> rfw;  // front right (steered)
    Handle<WheelCollider> rbw;  // rear right (driven, braked)
    Handle<WheelCollider> lfw;  // front left (steered)
    Handle<WheelCollider> lbw;  // rear left (driven, braked; gives the vehicle speed)
    Handle<GameObject> flw, frw, blw, brw;  // wheel meshes: front left, front right, rear left, rear right
    float currentspeed = 0.0f;  // whole units, negative in reverse
    bool braked = false;        // the hand brake is held
    Handle<GameObject> lightp, lightp1;  // the rear lamps (each with a renderer)
    AssetRef ibl, bbl, rbl;     // lamp materials: idle or driving, braking, reversing
    Handle<GameObject> car;     // set by scenes; nothing reads it

    void start() override;
    void fixedUpdate() override;
    void update() override;

    // The vehicle speed from a wheel: radius x 6 x rpm x 60 / 1000 in single precision, in that order,
    // rounded to the nearest whole number, halves to the even one.
    static float wheelSpeed(float radius, float rpm);
    // Whether the motor drives at `currentspeed`, with `braked` as the last hand-brake step left it.
    bool motorDrives() const;
    // The steering lock in degrees at a body speed in units per second.
    float steeringLock(float bodySpeed) const;
    // The rear lamps' material for a throttle axis value, at `currentspeed` and with `braked`.
    const AssetRef& lampMaterial(float throttle) const;

private:
    struct Controls {
        float vertical = 0.0f;
        float horizontal = 0.0f;
        bool throttleHeld = false;
        bool handBrake = false;
    };
    Controls controls() const;
    void Drive(const Controls& in);
    void HandBrake(const Controls& in);

    // Fixed by construction; scenes do not set them.
    float loweststeeratspeed = 50.0f;
    float lowspeedsteerangle = 50.0f;
    float highspeedsteerangle = 5.0f;
    float decelarationspeed = 20.0f;
    float topspeed = 350.0f;
    float maxreversespeed = 100.0f;
    float maxTorque = 350.0f;
    float maxbraketorque = 100.0f;

    Handle<Rigidbody> body;
};

}  // namespace kerb::game
