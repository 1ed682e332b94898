#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/engine_system.h"
#include "platform/input/key.h"
#include "platform/input/pad_button.h"
#include "platform/input/pointer_event.h"

namespace kerb {

class Engine;

// Where an axis value or a button hold comes from. Keyboard and gamepad are fed by events; the
// on-screen driving controls and scripts (tests, scripted sessions, the autopilot) set theirs directly.
enum class InputSource { Keyboard, Gamepad, OnScreen, Script };

// What the player can bind keys and gamepad buttons to.
enum class Action { Throttle, Brake, SteerRight, SteerLeft, HandBrake, ChangeView, Pause, Count };
// "Throttle", "Brake", "SteerRight", "SteerLeft", "HandBrake", "ChangeView", "Pause".
std::string_view actionName(Action action);

// A step of the focus through the interface's buttons.
enum class NavStep { None, Up, Down, Left, Right };

// The player's input, read by name, the same however it is given.
//
//   axes     "Vertical" (Throttle / Brake: W/S, Up/Down; gamepad left stick or triggers) and "Horizontal"
//            (SteerRight / SteerLeft: D/A, Right/Left; gamepad left stick), -1..1. Keys ramp like a
//            game axis: towards their direction, back to 0 at kGravity per second, through 0 at once when
//            the other direction is pressed. Throttle keys ramp at kSensitivity per second; steering keys at
//            kSteerRate times the steering sensitivity, and the wheel follows the ramp through the
//            steering curve (ramp^curve), so a tap steers a little and a hold goes on to full lock. The
//            other sources give their values as they are; the axis is the strongest of all.
//   buttons  "Vertical" and "Horizontal" (held while one of the axis's keys is held or another source
//            gives the axis a value), "Jump" (HandBrake: Space, gamepad A), "ChangeView" (C, gamepad Y),
//            "Cancel" (Pause: Escape or a phone's back key, gamepad B or Back).
//   tilt     how far the device is turned like a steering wheel from its calibrated rest, past a dead
//            zone, -1..1 at kMaxTiltDegrees / sensitivity beyond it.
//   menus    arrow keys, the gamepad's D-pad or left stick step the interface's focus (repeating while
//            held); Enter or gamepad A accept; Cancel goes back. These are fixed, whatever is bound.
//
// Keys and gamepad buttons are bound to actions (two keys and one gamepad button each); binding a key or
// button takes it from any other action.
//
// What arrives between frames (events, values set by the on-screen controls or a script) is taken in at
// the start of the next frame, so every reader sees the same input for a whole frame; "pressed" means
// went down since the last frame (also when it went up again before it). Values set by a source stay
// until that source changes or clears them.
class InputSystem : public EngineSystem {
public:
    static constexpr float kSensitivity = 3.0f;
    static constexpr float kGravity = 3.0f;
    static constexpr float kSteerRate = 2.0f;
    static constexpr float kMaxTiltDegrees = 30.0f;
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr float kNavStickThreshold = 0.5f;
    static constexpr float kNavRepeatDelay = 0.45f;
    static constexpr float kNavRepeatInterval = 0.12f;
    static constexpr int kKeySlots = 2;

    struct Touch {
        int id = 0;
        glm::vec2 position{0.0f};  // window pixels, y up
    };

    // How keys steer: the ramp's speed (times kSteerRate) and the curve's power, 1 straight.
    struct Steering {
        float sensitivity = 1.0f;
        float curve = 2.0f;
    };
    struct Tilt {
        float deadZoneDegrees = 3.0f;
        float sensitivity = 1.0f;
        float restDegrees = 0.0f;  // the lean taken as straight ahead
    };

    explicit InputSystem(Engine& engine);
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void beginFrame() override;

    // Everything the game reads of one frame's input, as beginFrame() made it: what a recorded run keeps
    // and plays back. Bits follow the button order (Vertical, Horizontal, Jump, ChangeView, Cancel), the
    // Key order and the PadButton order; Key::Count and PadButton::Count are none.
    struct Frame {
        std::array<float, 2> axes{};
        uint8_t held = 0;
        uint8_t pressed = 0;
        uint64_t keysHeld = 0;
        uint64_t keysPressed = 0;
        uint32_t padHeld = 0;
        uint32_t padPressed = 0;
        uint8_t anyKey = uint8_t(Key::Count);
        uint8_t anyPadButton = uint8_t(PadButton::Count);
        uint8_t navStep = 0;
        bool accept = false;
        bool pointerLast = true;
        float tilt = 0.0f;
        float lean = 0.0f;
        bool operator==(const Frame&) const = default;
    };
    Frame frame() const;
    // The next frame reads `recorded` instead of what was fed (which is still taken in, and dropped).
    void playBack(const Frame& recorded) { playback_ = recorded; }

    // --- reading (this frame)
    float axis(std::string_view name) const;
    bool buttonHeld(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool escapePressed() const { return buttonPressed("Cancel"); }
    // The interface used this frame's press of the button (Escape on a panel's Back): nobody else sees it.
    void takePress(std::string_view name);
    bool keyHeld(Key key) const { return keyHeld_[size_t(key)]; }
    bool keyPressed(Key key) const { return keyPressed_[size_t(key)]; }
    // The first key, or gamepad button, that went down this frame (for binding one).
    std::optional<Key> anyKeyPressed() const { return anyKey_; }
    std::optional<PadButton> anyPadButtonPressed() const { return anyPadButton_; }
    // The acceleration the device feels, in screen axes (x right, y up, z out of the screen), m/s².
    glm::vec3 acceleration() const { return acceleration_; }
    // Leaning the device to the right (turning it clockwise like a steering wheel) gives a positive tilt.
    float tilt() const { return tilt_; }
    // The lean itself, degrees clockwise from upright, before calibration and dead zone.
    float leanDegrees() const { return lean_; }
    const std::vector<Touch>& touches() const { return touches_; }
    NavStep navStep() const { return navStep_; }
    bool acceptPressed() const { return accept_; }
    // Whether the mouse or a finger was the last thing used (then the interface shows no focus).
    bool pointerLast() const { return pointerLast_; }

    // --- settings
    Key keyBinding(Action action, int slot) const { return keys_[size_t(action)][size_t(slot)]; }
    void setKeyBinding(Action action, int slot, Key key);
    PadButton padBinding(Action action) const { return pads_[size_t(action)]; }
    void setPadBinding(Action action, PadButton button);
    void resetBindings();
    const Steering& steering() const { return steering_; }
    void setSteering(const Steering& steering);
    const Tilt& tiltSettings() const { return tiltSettings_; }
    void setTiltSettings(const Tilt& tilt);
    // Takes the device's lean now as straight ahead.
    void calibrateTilt() { tiltSettings_.restDegrees = lean_; }

    // --- feeding (the window's events come through SdlInput)
    void keyDown(Key key);
    void keyUp(Key key);
    void padButton(PadButton button, bool down);
    void padAxis(PadAxis axis, float value);
    // A gamepad went away: nothing of it stays held.
    void padRemoved();
    void setAcceleration(glm::vec3 screenAxes);
    void pointer(PointerEvent::Kind kind, int id, glm::vec2 position);
    // For InputSource::OnScreen and InputSource::Script.
    void setAxis(InputSource source, std::string_view name, float value);
    void setButton(InputSource source, std::string_view name, bool held);
    void clear(InputSource source);
    // The window size in pixels, for touch positions, and who hears the pointer events (the interface).
    void setWindowSize(glm::vec2 pixels) { windowSize_ = pixels; }
    glm::vec2 windowSize() const { return windowSize_; }
    void setPointerListener(std::function<void(const PointerEvent&)> listener) { pointerListener_ = std::move(listener); }

private:
    static constexpr size_t kAxes = 2;
    static constexpr size_t kButtons = 5;
    static constexpr size_t kActions = size_t(Action::Count);
    static constexpr size_t kKeys = size_t(Key::Count);
    static constexpr size_t kPadButtons = size_t(PadButton::Count);
    static constexpr size_t kSetSources = 3;  // gamepad, on-screen, script

    int axisIndex(std::string_view name) const;
    int buttonIndex(std::string_view name) const;
    size_t sourceIndex(InputSource source) const;
    bool actionKeyHeld(Action action) const;
    bool actionKeyPressed(Action action) const;
    bool actionPadHeld(Action action) const;
    bool actionPadPressed(Action action) const;
    void readNavigation(float dt);

    Engine& engine_;

    // As fed, between frames.
    std::array<bool, kKeys> keyDown_{};
    std::array<int, kKeys> keyDowns_{};  // presses since the last frame
    std::array<bool, kPadButtons> padDown_{};
    std::array<int, kPadButtons> padDowns_{};
    std::array<std::array<float, kAxes>, kSetSources> sourceAxis_{};
    std::array<std::array<bool, kButtons>, kSetSources> sourceButton_{};
    std::array<float, size_t(PadAxis::Count)> stick_{};  // -1..1
    std::optional<Key> firstKey_;
    std::optional<PadButton> firstPadButton_;
    glm::vec3 acceleration_{0.0f};
    std::vector<Touch> touches_;
    glm::vec2 windowSize_{1280.0f, 720.0f};
    std::function<void(const PointerEvent&)> pointerListener_;
    bool pointerLast_ = true;

    // Settings.
    std::array<std::array<Key, kKeySlots>, kActions> keys_{};
    std::array<PadButton, kActions> pads_{};
    Steering steering_;
    Tilt tiltSettings_;

    // This frame.
    std::array<float, kAxes> keyRamp_{};
    std::array<float, kAxes> axis_{};
    std::array<bool, kButtons> held_{};
    std::array<bool, kButtons> pressed_{};
    std::array<bool, kKeys> keyHeld_{};
    std::array<bool, kKeys> keyPressed_{};
    std::array<bool, kPadButtons> padHeld_{};
    std::array<bool, kPadButtons> padPressed_{};
    std::optional<Key> anyKey_;
    std::optional<PadButton> anyPadButton_;
    float lean_ = 0.0f;
    float tilt_ = 0.0f;
    NavStep navStep_ = NavStep::None;
    NavStep navHeld_ = NavStep::None;
    std::optional<Frame> playback_;
    float navRepeatIn_ = 0.0f;
    bool accept_ = false;

    mutable std::set<std::string, std::less<>> unknownNames_;
};

}  // namespace kerb
