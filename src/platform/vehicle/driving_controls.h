#pragma once
#include "platform/core/behaviour.h"

namespace kerb {

// The on-screen driving controls. Each frame they show the parts of the current steering mode (the
// steering wheel, or the left and right buttons; neither with accelerometer steering) and hand what is
// held to the InputSystem as its on-screen source: accelerator and brake pedals as "Vertical" +1 / -1,
// the wheel or the buttons as "Horizontal", the hand brake as "Jump". The bus reads them from the next
// frame like any other input.
//
// The wheel turns with the finger that holds it, up to `maxWheelAngle` either way (full lock), and
// springs back at `wheelReturnSpeed` degrees per second when let go; the wheel object is turned to
// match (clockwise on screen for steering right). Which controls are held comes from the engine's
// ControlPointer system; without one, nothing is.
class DrivingControls : public Behaviour<DrivingControls> {
public:
    static constexpr const char* kType = "DrivingControls";
    static void describe(Describe<DrivingControls>& d);

    Handle<GameObject> steeringWheel;
    Handle<GameObject> leftButton;
    Handle<GameObject> rightButton;
    Handle<GameObject> accelerator;
    Handle<GameObject> brake;
    Handle<GameObject> handBrake;
    float maxWheelAngle = 270.0f;
    float wheelReturnSpeed = 540.0f;

    // Degrees, clockwise (steering right) positive.
    float wheelAngle() const { return wheelAngle_; }

    void update() override;
    void onDisable() override;

private:
    void turnWheel(bool shown);

    float wheelAngle_ = 0.0f;
    bool grabbing_ = false;
    float grabAngle_ = 0.0f;
};

}  // namespace kerb
