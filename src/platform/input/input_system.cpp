#include "platform/input/input_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <SDL2/SDL.h>
#include <glm/trigonometric.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kerb {
namespace {

enum Axis { Vertical = 0, Horizontal = 1 };
enum Button { VerticalButton = 0, HorizontalButton = 1, Jump = 2, ChangeView = 3, Cancel = 4 };
constexpr const char* kAxisNames[] = {"Vertical", "Horizontal"};
constexpr const char* kButtonNames[] = {"Vertical", "Horizontal", "Jump", "ChangeView", "Cancel"};

// Keys of each axis: positive, then negative.
struct AxisKeys {
    Key positive[2];
    Key negative[2];
};
constexpr AxisKeys kAxisKeys[] = {{{Key::W, Key::Up}, {Key::S, Key::Down}}, {{Key::D, Key::Right}, {Key::A, Key::Left}}};
constexpr Key kButtonKeys[] = {Key::Count, Key::Count, Key::Space, Key::C, Key::Escape};  // Count: none

Key keyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return Key::Escape;  // a phone's back key
        case SDL_SCANCODE_C: return Key::C;
        default: return Key::Count;
    }
}

// The device's axes (x right, y up in portrait, z out of the screen) turned to the screen's.
glm::vec3 toScreen(glm::vec3 device, SDL_DisplayOrientation orientation) {
    switch (orientation) {
        case SDL_ORIENTATION_PORTRAIT: return device;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-device.x, -device.y, device.z};
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {device.y, -device.x, device.z};
        default: return {-device.y, device.x, device.z};  // landscape, the game's way up
    }
}

float stickValue(float raw) {
    float magnitude = std::fabs(raw);
    if (magnitude < InputSystem::kStickDeadZone) return 0.0f;
    return std::copysign((magnitude - InputSystem::kStickDeadZone) / (1.0f - InputSystem::kStickDeadZone), raw);
}

float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

InputSystem::InputSystem(Engine& engine) : engine_(engine) {}

InputSystem::~InputSystem() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

// ---------------------------------------------------------------- the frame

void InputSystem::beginFrame() {
    float dt = engine_.clock().unscaledDeltaTime();
    for (size_t k = 0; k < kKeys; ++k) {
        keyHeld_[k] = keyDown_[k];
        keyPressed_[k] = keyDowns_[k] > 0;
        keyDowns_[k] = 0;
    }
    std::array<float, kAxes> gamepad = {strongest(-stickValue(stick_[SDL_CONTROLLER_AXIS_LEFTY]),
                                                  stickValue(stick_[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]) -
                                                      stickValue(stick_[SDL_CONTROLLER_AXIS_TRIGGERLEFT])),
                                        stickValue(stick_[SDL_CONTROLLER_AXIS_LEFTX])};
    std::array<bool, kAxes> keysHeld{};
    for (size_t a = 0; a < kAxes; ++a) {
        bool up = keyHeld_[size_t(kAxisKeys[a].positive[0])] || keyHeld_[size_t(kAxisKeys[a].positive[1])];
        bool down = keyHeld_[size_t(kAxisKeys[a].negative[0])] || keyHeld_[size_t(kAxisKeys[a].negative[1])];
        keysHeld[a] = up || down;
        float target = float(up) - float(down);
        float& v = keyRamp_[a];
        if (target != 0.0f) {
            if (v * target < 0.0f) v = 0.0f;  // snap through zero on a change of direction
            v = std::clamp(v + target * kSensitivity * dt, -1.0f, 1.0f);
        } else {
            v = v > 0.0f ? std::max(0.0f, v - kGravity * dt) : std::min(0.0f, v + kGravity * dt);
        }
        float value = strongest(v, gamepad[a]);
        for (size_t s = 1; s < kSetSources; ++s) value = strongest(value, sourceAxis_[s][a]);
        axis_[a] = value;
    }
    for (size_t b = 0; b < kButtons; ++b) {
        bool held = false;
        for (size_t s = 0; s < kSetSources; ++s) held = held || sourceButton_[s][b];
        bool keyPress = false;
        if (b < kAxes) {
            held = held || keysHeld[b] || gamepad[b] != 0.0f;
            for (size_t s = 1; s < kSetSources; ++s) held = held || sourceAxis_[s][b] != 0.0f;
            for (Key k : {kAxisKeys[b].positive[0], kAxisKeys[b].positive[1], kAxisKeys[b].negative[0], kAxisKeys[b].negative[1]})
                keyPress = keyPress || keyPressed_[size_t(k)];
        } else {
            Key k = kButtonKeys[b];
            held = held || keyHeld_[size_t(k)];
            keyPress = keyPressed_[size_t(k)];
        }
        pressed_[b] = (held && !held_[b]) || keyPress || sourceButtonDowns_[b] > 0;
        held_[b] = held;
        sourceButtonDowns_[b] = 0;
    }
    float full = 9.80665f * std::sin(glm::radians(kMaxTiltDegrees));
    tilt_ = std::clamp(-acceleration_.x / full, -1.0f, 1.0f);
}

// ---------------------------------------------------------------- reading

int InputSystem::axisIndex(std::string_view name) const {
    for (size_t i = 0; i < kAxes; ++i)
        if (name == kAxisNames[i]) return int(i);
    if (unknownNames_.insert(std::string(name)).second)
        Log::warning("input: no axis named \"" + std::string(name) + "\" (there are Vertical and Horizontal); it reads 0");
    return -1;
}

int InputSystem::buttonIndex(std::string_view name) const {
    for (size_t i = 0; i < kButtons; ++i)
        if (name == kButtonNames[i]) return int(i);
    if (unknownNames_.insert(std::string(name)).second)
        Log::warning("input: no button named \"" + std::string(name) +
                  "\" (there are Vertical, Horizontal, Jump, ChangeView and Cancel); it is never held");
    return -1;
}

float InputSystem::axis(std::string_view name) const {
    int i = axisIndex(name);
    return i < 0 ? 0.0f : axis_[size_t(i)];
}

bool InputSystem::buttonHeld(std::string_view name) const {
    int i = buttonIndex(name);
    return i >= 0 && held_[size_t(i)];
}

bool InputSystem::buttonPressed(std::string_view name) const {
    int i = buttonIndex(name);
    return i >= 0 && pressed_[size_t(i)];
}

// ---------------------------------------------------------------- feeding

void InputSystem::keyDown(Key key) {
    if (key == Key::Count) return;
    if (!keyDown_[size_t(key)]) ++keyDowns_[size_t(key)];
    keyDown_[size_t(key)] = true;
}

void InputSystem::keyUp(Key key) {
    if (key != Key::Count) keyDown_[size_t(key)] = false;
}

void InputSystem::setAcceleration(glm::vec3 screenAxes) { acceleration_ = screenAxes; }

size_t InputSystem::sourceIndex(InputSource source) const {
    switch (source) {
        case InputSource::Gamepad: return 0;
        case InputSource::OnScreen: return 1;
        case InputSource::Script: return 2;
        case InputSource::Keyboard: break;
    }
    assert(false && "keyboard input comes through keyDown() / keyUp()");
    return 2;
}

void InputSystem::setAxis(InputSource source, std::string_view name, float value) {
    int i = axisIndex(name);
    if (i < 0) return;
    sourceAxis_[sourceIndex(source)][size_t(i)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void InputSystem::setButton(InputSource source, std::string_view name, bool held) {
    int i = buttonIndex(name);
    if (i < 0) return;
    sourceButton_[sourceIndex(source)][size_t(i)] = held;
}

void InputSystem::clear(InputSource source) {
    if (source == InputSource::Keyboard) {
        keyDown_.fill(false);
        return;
    }
    size_t s = sourceIndex(source);
    sourceAxis_[s].fill(0.0f);
    sourceButton_[s].fill(false);
}

void InputSystem::pointer(PointerEvent::Kind kind, int id, glm::vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (kind == PointerEvent::Down && it == touches_.end()) touches_.push_back({id, position});
    if (kind == PointerEvent::Move && it != touches_.end()) it->position = position;
    if ((kind == PointerEvent::Up || kind == PointerEvent::Cancel) && it != touches_.end()) touches_.erase(it);
    if (pointerListener_) pointerListener_({kind, id, position});
}

void InputSystem::gamepadAxis(int axis, float value) {
    if (axis >= 0 && axis < int(stick_.size())) stick_[size_t(axis)] = value;
}

void InputSystem::gamepadButton(int button, bool down) {
    int b = -1;
    if (button == SDL_CONTROLLER_BUTTON_A) b = Jump;
    if (button == SDL_CONTROLLER_BUTTON_Y) b = ChangeView;
    if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK) b = Cancel;
    if (b < 0) return;
    if (down && !sourceButton_[0][size_t(b)]) ++sourceButtonDowns_[size_t(b)];
    sourceButton_[0][size_t(b)] = down;
}

void InputSystem::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) keyDown(keyOf(e.key.keysym.scancode));
            break;
        case SDL_KEYUP: keyUp(keyOf(e.key.keysym.scancode)); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) clear(InputSource::Keyboard);  // no key stuck down
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Down : PointerEvent::Up, PointerEvent::kMouse,
                        {float(e.button.x), windowSize_.y - float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                pointer(PointerEvent::Move, PointerEvent::kMouse, {float(e.motion.x), windowSize_.y - float(e.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            PointerEvent::Kind kind = e.type == SDL_FINGERDOWN ? PointerEvent::Down
                                      : e.type == SDL_FINGERUP ? PointerEvent::Up
                                                               : PointerEvent::Move;
            pointer(kind, int(e.tfinger.fingerId), {e.tfinger.x * windowSize_.x, (1.0f - e.tfinger.y) * windowSize_.y});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(controllers_, [&](SDL_GameController* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                SDL_GameControllerClose(c);
                return true;
            });
            stick_.fill(0.0f);
            sourceButton_[0].fill(false);
            break;
        case SDL_CONTROLLERAXISMOTION:
            gamepadAxis(e.caxis.axis, std::max(-1.0f, float(e.caxis.value) / 32767.0f));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: gamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
        case SDL_SENSORUPDATE: {
            SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
            if (sensor && SDL_SensorGetType(sensor) != SDL_SENSOR_ACCEL) break;
            setAcceleration(toScreen({e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]}, SDL_GetDisplayOrientation(0)));
            break;
        }
        default: break;
    }
}

}  // namespace kerb
