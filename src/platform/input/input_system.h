#pragma once
#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/engine_system.h"
#include "platform/input/key.h"
#include "platform/input/pointer_event.h"

namespace kerb {

class Engine;

// Where an axis value or a button hold comes from. Keyboard and gamepad are fed by events; the
// on-screen driving controls and scripts (tests, scripted sessions, the autopilot) set theirs directly.
enum class InputSource { Keyboard, Gamepad, OnScreen, Script };

// The player's input, read by name, the same however it is given.
//
//   axes     "Vertical" (W/S, Up/Down; gamepad left stick or triggers) and "Horizontal" (A/D,
//            Left/Right; gamepad left stick), -1..1. Keys ramp like a game axis: towards their
//            direction at kSensitivity per second, back to 0 at kGravity per second, through 0 at once
//            when the other direction is pressed. The other sources give their values as they are; the
//            axis is the strongest of all.
//   buttons  "Vertical" and "Horizontal" (held while one of the axis's keys is held or another source
//            gives the axis a value), "Jump" (Space, gamepad A), "ChangeView" (C, gamepad Y), "Cancel"
//            (Escape, gamepad B or Back).
//   tilt     the accelerometer's sideways lean, -1..1 at kMaxTiltDegrees.
//
// What arrives between frames (events, values set by the on-screen controls or a script) is taken in at
// the start of the next frame, so every reader sees the same input for a whole frame; "pressed" means
// went down since the last frame (also when it went up again before it). Values set by a source stay
// until that source changes or clears them.
class InputSystem : public EngineSystem {
public:
    static constexpr float kSensitivity = 3.0f;
    static constexpr float kGravity = 3.0f;
    static constexpr float kMaxTiltDegrees = 30.0f;
    static constexpr float kStickDeadZone = 0.15f;

    struct Touch {
        int id = 0;
        glm::vec2 position{0.0f};  // window pixels, y up
    };

    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void beginFrame() override;

    // --- reading (this frame)
    float axis(std::string_view name) const;
    bool buttonHeld(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool escapePressed() const { return buttonPressed("Cancel"); }
    bool keyHeld(Key key) const { return keyHeld_[size_t(key)]; }
    bool keyPressed(Key key) const { return keyPressed_[size_t(key)]; }
    // The acceleration the device feels, in screen axes (x right, y up, z out of the screen), m/s².
    glm::vec3 acceleration() const { return acceleration_; }
    // Leaning the device to the right (turning it clockwise like a steering wheel) gives a positive tilt.
    float tilt() const { return tilt_; }
    const std::vector<Touch>& touches() const { return touches_; }

    // --- feeding
    // Keyboard, mouse, touch, gamepad and accelerometer events from the window's event loop.
    void handleEvent(const SDL_Event& event);
    void keyDown(Key key);
    void keyUp(Key key);
    void setAcceleration(glm::vec3 screenAxes);
    // For InputSource::OnScreen and InputSource::Script.
    void setAxis(InputSource source, std::string_view name, float value);
    void setButton(InputSource source, std::string_view name, bool held);
    void clear(InputSource source);
    // The window size in pixels, for touch positions, and who hears the pointer events (the interface).
    void setWindowSize(glm::vec2 pixels) { windowSize_ = pixels; }
    void setPointerListener(std::function<void(const PointerEvent&)> listener) { pointerListener_ = std::move(listener); }

private:
    static constexpr size_t kAxes = 2;
    static constexpr size_t kButtons = 5;
    static constexpr size_t kKeys = size_t(Key::Count);
    static constexpr size_t kSetSources = 3;  // gamepad, on-screen, script

    int axisIndex(std::string_view name) const;
    int buttonIndex(std::string_view name) const;
    size_t sourceIndex(InputSource source) const;
    void pointer(PointerEvent::Kind kind, int id, glm::vec2 position);
    void gamepadAxis(int axis, float value);
    void gamepadButton(int button, bool down);

    Engine& engine_;

    // As fed, between frames.
    std::array<bool, kKeys> keyDown_{};
    std::array<int, kKeys> keyDowns_{};  // presses since the last frame
    std::array<std::array<float, kAxes>, kSetSources> sourceAxis_{};
    std::array<std::array<bool, kButtons>, kSetSources> sourceButton_{};
    std::array<int, kButtons> sourceButtonDowns_{};  // gamepad button presses since the last frame
    std::array<float, 6> stick_{};  // gamepad axes as SDL numbers them, -1..1
    glm::vec3 acceleration_{0.0f};
    std::vector<Touch> touches_;
    glm::vec2 windowSize_{1280.0f, 720.0f};
    std::function<void(const PointerEvent&)> pointerListener_;
    std::vector<SDL_GameController*> controllers_;  // opened gamepads

    // This frame.
    std::array<float, kAxes> keyRamp_{};
    std::array<float, kAxes> axis_{};
    std::array<bool, kButtons> held_{};
    std::array<bool, kButtons> pressed_{};
    std::array<bool, kKeys> keyHeld_{};
    std::array<bool, kKeys> keyPressed_{};
    float tilt_ = 0.0f;

    mutable std::set<std::string, std::less<>> unknownNames_;
};

}  // namespace kerb
