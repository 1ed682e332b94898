#pragma once

namespace kerb {
class BusController;
}

namespace kerb::game {

// How one of the garage's four buses drives: bus 0 is the town bus, bus 3 the fastest. The garage's
// ratings are here with the figures that make them true, so the stat bars and the driving cannot
// drift apart: acceleration sets the engine's pull, speed the governed top speed, handling how fast
// and how far the front wheels steer, how well the tyres grip and how firmly the anti-roll bars hold
// the body.
struct BusPreset {
    float speedRating;          // 0..1, as the garage shows them
    float handlingRating;
    float accelerationRating;

    float topSpeed;             // km/h
    float peakTorque;           // engine, N m
    float finalDrive;
    float maxSteerAngle;        // degrees at walking pace
    float highSpeedSteerAngle;  // degrees at steerFadeSpeed and above
    float steerFadeSpeed;       // km/h
    float steerRate;            // degrees per second the road wheels turn at most
    float antiRoll;             // N per metre of travel difference across an axle
    float tyreGrip;             // grip across the tyres: the sideways pull, in g, before they slide
    float brakeTorque;          // per wheel, N m
    float mass;                 // kg

    // The preset of bus `bus`; a number outside 0..3 (it comes from the saved preferences) gives the
    // nearest bus.
    static BusPreset forBus(int bus);

    // Sets top speed, engine, steering, anti-roll and brakes of `controller`, the mass of its bus's
    // Rigidbody and the sideways grip of its wheels. The wheels must be in place.
    void applyTo(BusController& controller) const;
};

}  // namespace kerb::game
