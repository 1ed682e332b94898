#pragma once

namespace kerb {

enum class SteeringMode { Buttons, SteeringWheel, Accelerometer };

// The two class-wide steering settings of the vehicle package, set by the level start and the in-level
// control choice. Both off: left and right buttons. They keep their values for the whole run.
class SteeringSettings {
public:
    static inline bool steeringWheel = false;
    static inline bool accelerometer = false;

    // With both on, the steering wheel.
    static SteeringMode mode() {
        if (steeringWheel) return SteeringMode::SteeringWheel;
        return accelerometer ? SteeringMode::Accelerometer : SteeringMode::Buttons;
    }
};

}  // namespace kerb
