#pragma once
#include "platform/core/session_state.h"

namespace kerb {

enum class SteeringMode { Buttons, SteeringWheel, Accelerometer };

// The two class-wide steering settings of the vehicle package, set by the level start and the in-level
// control choice. Both off: left and right buttons. They keep their values for the whole run (they live
// in the engine's session).
class SteeringSettings {
public:
    static bool& steeringWheel() { return state().steeringWheel; }
    static bool& accelerometer() { return state().accelerometer; }

    // With both on, the steering wheel.
    static SteeringMode mode() {
        if (steeringWheel()) return SteeringMode::SteeringWheel;
        return accelerometer() ? SteeringMode::Accelerometer : SteeringMode::Buttons;
    }

private:
    struct State {
        bool steeringWheel = false;
        bool accelerometer = false;
    };
    static State& state() { return currentSession().get<State>(); }
};

}  // namespace kerb
