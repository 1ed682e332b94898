#pragma once

namespace kerb {

// How one of the garage's four buses drives: bus 0 is the town bus, bus 3 the fastest.
struct BusPreset {
    float topSpeed;             // km/h
    float peakTorque;           // engine, N m
    float finalDrive;
    float maxSteerAngle;        // degrees at walking pace
    float highSpeedSteerAngle;  // degrees at steerFadeSpeed and above
    float steerFadeSpeed;       // km/h
    float brakeTorque;          // per wheel, N m
    float mass;                 // kg

    // The preset of bus `bus`; a number outside 0..3 (it comes from the saved preferences) gives the
    // nearest bus.
    static BusPreset forBus(int bus);
    static constexpr int kBuses = 4;
};

}  // namespace kerb
