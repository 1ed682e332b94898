/*
 * Turns held on-screen controls into axis and button values. Each update shows the controls of the
 * steering mode, moves the wheel, and only then works out the steering, so the axis carries this
 * frame's wheel angle. Values are written every frame, zeros included, so letting go of a control
 * replaces what it last sent.
 */
#include "platform/vehicle/driving_controls.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/vehicle/control_pointer.h"
#include "platform/vehicle/steering_settings.h"

namespace kerb {
namespace {

void show(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get(); o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

void DrivingControls::describe(Describe<DrivingControls>& d) {
    d.field("steeringWheel", &DrivingControls::steeringWheel)
        .field("leftButton", &DrivingControls::leftButton)
        .field("rightButton", &DrivingControls::rightButton)
        .field("accelerator", &DrivingControls::accelerator)
        .field("brake", &DrivingControls::brake)
        .field("handBrake", &DrivingControls::handBrake)
        .field("maxWheelAngle", &DrivingControls::maxWheelAngle)
        .field("wheelReturnSpeed", &DrivingControls::wheelReturnSpeed);
}

void DrivingControls::update() {
    SteeringMode mode = SteeringSettings::mode();
    show(steeringWheel, mode == SteeringMode::SteeringWheel);
    show(leftButton, mode == SteeringMode::Buttons);
    show(rightButton, mode == SteeringMode::Buttons);

    const ControlPointer* pointer = engine().system<ControlPointer>();
    auto held = [&](const Handle<GameObject>& h) {
        const GameObject* o = h.get();
        // A control hidden by the steering mode or by a parent does not count as held.
        return pointer && o && o->activeInHierarchy() && pointer->pointerOffset(*o).has_value();
    };
    // Called in the other modes too, where it lets a turned wheel spring back.
    turnWheel(mode == SteeringMode::SteeringWheel);

    InputSystem* input = engine().system<InputSystem>();
    if (!input) return;
    float steer = 0.0f;
    // A wheel at 135 of 270 degrees steers 0.5; a maximum of zero steers straight instead of
    // dividing by it.
    if (mode == SteeringMode::SteeringWheel) steer = maxWheelAngle > 0.0f ? wheelAngle_ / maxWheelAngle : 0.0f;
    // Holding both buttons cancels out to 0.
    if (mode == SteeringMode::Buttons) steer = float(held(rightButton)) - float(held(leftButton));
    input->setAxis(InputSource::OnScreen, "Horizontal", steer);
    input->setAxis(InputSource::OnScreen, "Vertical", float(held(accelerator)) - float(held(brake)));
    input->setButton(InputSource::OnScreen, "Jump", held(handBrake));
}

void DrivingControls::turnWheel(bool shown) {
    GameObject* wheel = steeringWheel.get();
    const ControlPointer* pointer = engine().system<ControlPointer>();
    std::optional<glm::vec2> offset;
    if (shown && wheel && pointer && wheel->activeInHierarchy()) offset = pointer->pointerOffset(*wheel);
    // Within a pixel of the centre the direction means nothing, so the wheel is treated as let go.
    if (offset && glm::length(*offset) > 1.0f) {
        // Screen y is up, so a clockwise drag lowers the pointer's angle.
        float angle = glm::degrees(std::atan2(offset->y, offset->x));
        // The first frame of a grab only records the angle, so the wheel does not jump to the
        // finger.
        if (grabbing_) {
            // Wraps across the left side, where atan2 jumps: from -170 to 170 is -340 + 540 = 200,
            // less 180 gives 20 degrees clockwise.
            float delta = std::fmod(grabAngle_ - angle + 540.0f, 360.0f) - 180.0f;
            wheelAngle_ = std::clamp(wheelAngle_ + delta, -maxWheelAngle, maxWheelAngle);
        }
        grabbing_ = true;
        grabAngle_ = angle;
    } else {
        grabbing_ = false;
        // Unscaled time keeps the spring working while game time is slowed or stopped; 270 degrees
        // take half a second at 540 per second.
        float back = wheelReturnSpeed * engine().clock().unscaledDeltaTime();
        wheelAngle_ = wheelAngle_ > 0.0f ? std::max(0.0f, wheelAngle_ - back) : std::min(0.0f, wheelAngle_ + back);
    }
    if (wheel) wheel->transform().setLocalRotation(glm::angleAxis(glm::radians(-wheelAngle_), glm::vec3(0, 0, 1)));
}

void DrivingControls::onDisable() {
    // Once disabled, update no longer overwrites the held values, so they are cleared here.
    if (InputSystem* input = engine().system<InputSystem>()) input->clear(InputSource::OnScreen);
    wheelAngle_ = 0.0f;
    grabbing_ = false;
}

}  // namespace kerb
