/*
 * Turns raw key, gamepad, pointer and tilt input into axis and button values that hold for a whole
 * frame. The feeding methods mostly store the current state and count presses; beginFrame() then
 * derives the held, pressed and axis values, and the reading methods look these up by name.
 * beginFrame() clears the press counts it takes, so it belongs once in each frame, after feeding
 * and before reading. A Frame waiting in playback_ replaces the derived values for one frame, and
 * frame() packs those same values. Pointer events change touches_ and reach the listener at once.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kerb {
namespace {

enum Axis { Vertical = 0, Horizontal = 1 };
// The first two share their numbers with Axis, so one index serves for an axis and its button.
// kButtonNames follows this order, and kButtonActions follows it from Jump on.
enum Button { VerticalButton = 0, HorizontalButton = 1, Jump = 2, ChangeView = 3, Cancel = 4 };
constexpr const char* kButtonNames[] = {"Vertical", "Horizontal", "Jump", "ChangeView", "Cancel"};
constexpr std::string_view kActionNames[] = {"Throttle", "Brake", "SteerRight", "SteerLeft", "HandBrake", "ChangeView", "Pause"};
static_assert(std::size(kActionNames) == size_t(Action::Count));

// Each axis's actions: positive, then negative.
constexpr Action kAxisActions[][2] = {{Action::Throttle, Action::Brake}, {Action::SteerRight, Action::SteerLeft}};
// The action behind each button past the two axes'.
constexpr Action kButtonActions[] = {Action::HandBrake, Action::ChangeView, Action::Pause};

// Rescales what lies past the dead zone, so the value grows from 0 without a jump and still
// reaches 1. With a dead zone of 0.2, a raw -0.6 would give -0.5.
float stickValue(float raw) {
    float magnitude = std::fabs(raw);
    if (magnitude < InputSystem::kStickDeadZone) return 0.0f;
    return std::copysign((magnitude - InputSystem::kStickDeadZone) / (1.0f - InputSystem::kStickDeadZone), raw);
}

float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// A NaN would pass through std::clamp, so values that are not finite take the fallback first.
float finiteIn(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

}  // namespace

std::string_view actionName(Action action) { return action == Action::Count ? "" : kActionNames[size_t(action)]; }

InputSystem::InputSystem(Engine& engine) : engine_(engine) { resetBindings(); }

// ---------------------------------------------------------------- the frame

void InputSystem::beginFrame() {
    float dt = engine_.clock().unscaledDeltaTime();
    anyKey_ = std::exchange(firstKey_, std::nullopt);
    anyPadButton_ = std::exchange(firstPadButton_, std::nullopt);
    for (size_t k = 0; k < kKeys; ++k) {
        keyHeld_[k] = keyDown_[k];
        // Taken from the count, not from keyDown_: a key pressed and released between two frames
        // reads as pressed here though not as held.
        keyPressed_[k] = keyDowns_[k] > 0;
        keyDowns_[k] = 0;
    }
    for (size_t b = 0; b < kPadButtons; ++b) {
        padHeld_[b] = padDown_[b];
        padPressed_[b] = padDowns_[b] > 0;
        padDowns_[b] = 0;
    }
    auto stick = [this](PadAxis a) { return stickValue(stick_[size_t(a)]); };
    auto padAxisValue = [this](size_t a) { return float(actionPadHeld(kAxisActions[a][0])) - float(actionPadHeld(kAxisActions[a][1])); };
    // LeftY grows downwards, hence the minus: pushing the stick up and pulling the right trigger
    // both give a positive Vertical.
    std::array<float, kAxes> gamepad = {
        strongest(strongest(-stick(PadAxis::LeftY), stick(PadAxis::TriggerRight) - stick(PadAxis::TriggerLeft)), padAxisValue(0)),
        strongest(stick(PadAxis::LeftX), padAxisValue(1))};
    std::array<bool, kAxes> keysHeld{};
    for (size_t a = 0; a < kAxes; ++a) {
        bool up = actionKeyHeld(kAxisActions[a][0]);
        bool down = actionKeyHeld(kAxisActions[a][1]);
        keysHeld[a] = up || down;
        // Both directions together give 0, so the ramp falls back, while keysHeld stays true and
        // the axis's button still reads as held.
        float target = float(up) - float(down);
        float rate = a == Horizontal ? kSteerRate * steering_.sensitivity : kSensitivity;
        float& v = keyRamp_[a];
        if (target != 0.0f) {
            if (v * target < 0.0f) v = 0.0f;  // snap through zero on a change of direction
            // The ramp depends on dt, not on the number of frames: at a rate of 3, a frame of 0.02
            // s adds 0.06.
            v = std::clamp(v + target * rate * dt, -1.0f, 1.0f);
        } else {
            v = v > 0.0f ? std::max(0.0f, v - kGravity * dt) : std::min(0.0f, v + kGravity * dt);
        }
        // Only the output is curved; v itself stays linear for the next frame. With a curve of 2,
        // a ramp at -0.5 steers -0.25.
        float keys = a == Horizontal ? std::copysign(std::pow(std::fabs(v), steering_.curve), v) : v;
        float value = strongest(keys, gamepad[a]);
        for (size_t s = 1; s < kSetSources; ++s) value = strongest(value, sourceAxis_[s][a]);
        axis_[a] = value;
    }
    for (size_t b = 0; b < kButtons; ++b) {
        bool held = false;
        for (size_t s = 0; s < kSetSources; ++s) held = held || sourceButton_[s][b];
        bool press = false;
        if (b < kAxes) {
            held = held || keysHeld[b] || gamepad[b] != 0.0f;
            for (size_t s = 1; s < kSetSources; ++s) held = held || sourceAxis_[s][b] != 0.0f;
            for (Action action : kAxisActions[b]) press = press || actionKeyPressed(action) || actionPadPressed(action);
        } else {
            Action action = kButtonActions[b - kAxes];
            held = held || actionKeyHeld(action) || actionPadHeld(action);
            press = actionKeyPressed(action) || actionPadPressed(action);
            if (b == Cancel) {
                // Escape (and so a phone's back key) and the gamepad's Back always go back, whatever is bound.
                held = held || keyHeld_[size_t(Key::Escape)] || padHeld_[size_t(PadButton::Back)];
                press = press || keyPressed_[size_t(Key::Escape)] || padPressed_[size_t(PadButton::Back)];
            }
        }
        // The rise of `held` covers sources that only report a state; `press` adds taps that began
        // and ended between frames, and a key let go and pressed again while `held` never dropped.
        pressed_[b] = (held && !held_[b]) || press;
        held_[b] = held;
    }
    // With 0 in both x and y, atan2 has no direction to work with, so the last lean stays.
    if (acceleration_.x != 0.0f || acceleration_.y != 0.0f) lean_ = glm::degrees(std::atan2(-acceleration_.x, acceleration_.y));
    // The difference is taken the short way round the circle: a lean of 170 with a rest of -30 is
    // 200 apart and becomes -160.
    float fromRest = std::remainder(lean_ - tiltSettings_.restDegrees, 360.0f);
    // The dead zone is subtracted, so tilt sets in from 0 at its edge: 10 degrees from rest with a
    // zone of 3 count as 7.
    float past = std::max(0.0f, std::fabs(fromRest) - tiltSettings_.deadZoneDegrees);
    tilt_ = std::clamp(std::copysign(past * tiltSettings_.sensitivity / kMaxTiltDegrees, fromRest), -1.0f, 1.0f);
    readNavigation(dt);
    // Comes last so that it replaces what the live devices produced above, navigation included.
    // The recorded held_ is also what the next frame compares with to find new presses. reset()
    // makes each recorded frame serve once.
    if (playback_) {
        const Frame& f = *playback_;
        axis_ = f.axes;
        for (size_t b = 0; b < kButtons; ++b) {
            held_[b] = (f.held >> b) & 1u;
            pressed_[b] = (f.pressed >> b) & 1u;
        }
        for (size_t k = 0; k < kKeys; ++k) {
            keyHeld_[k] = (f.keysHeld >> k) & 1u;
            keyPressed_[k] = (f.keysPressed >> k) & 1u;
        }
        for (size_t p = 0; p < kPadButtons; ++p) {
            padHeld_[p] = (f.padHeld >> p) & 1u;
            padPressed_[p] = (f.padPressed >> p) & 1u;
        }
        // frame() stores Count when there was no key or button; an index that is out of range
        // reads back as none.
        anyKey_ = f.anyKey < kKeys ? std::optional<Key>(Key(f.anyKey)) : std::nullopt;
        anyPadButton_ = f.anyPadButton < kPadButtons ? std::optional<PadButton>(PadButton(f.anyPadButton)) : std::nullopt;
        navStep_ = f.navStep <= uint8_t(NavStep::Right) ? NavStep(f.navStep) : NavStep::None;
        accept_ = f.accept;
        pointerLast_ = f.pointerLast;
        tilt_ = f.tilt;
        lean_ = f.lean;
        playback_.reset();
    }
}

InputSystem::Frame InputSystem::frame() const {
    static_assert(kButtons <= 8 && kKeys <= 64 && kPadButtons <= 32, "a recorded frame keeps buttons and keys as bits");
    Frame f;
    f.axes = axis_;
    for (size_t b = 0; b < kButtons; ++b) {
        f.held = uint8_t(f.held | (uint8_t(held_[b]) << b));
        f.pressed = uint8_t(f.pressed | (uint8_t(pressed_[b]) << b));
    }
    for (size_t k = 0; k < kKeys; ++k) {
        f.keysHeld |= uint64_t(keyHeld_[k]) << k;
        f.keysPressed |= uint64_t(keyPressed_[k]) << k;
    }
    for (size_t p = 0; p < kPadButtons; ++p) {
        f.padHeld |= uint32_t(padHeld_[p]) << p;
        f.padPressed |= uint32_t(padPressed_[p]) << p;
    }
    f.anyKey = uint8_t(anyKey_.value_or(Key::Count));
    f.anyPadButton = uint8_t(anyPadButton_.value_or(PadButton::Count));
    f.navStep = uint8_t(navStep_);
    f.accept = accept_;
    f.pointerLast = pointerLast_;
    f.tilt = tilt_;
    f.lean = lean_;
    return f;
}

void InputSystem::readNavigation(float dt) {
    auto pad = [this](PadButton b) { return padHeld_[size_t(b)]; };
    auto key = [this](Key k) { return keyHeld_[size_t(k)]; };
    float x = stick_[size_t(PadAxis::LeftX)], y = stick_[size_t(PadAxis::LeftY)];  // y down
    struct Way {
        NavStep step;
        Key key;
        PadButton pad;
        bool stick;
    };
    const Way ways[] = {{NavStep::Up, Key::Up, PadButton::DpadUp, y < -kNavStickThreshold},
                        {NavStep::Down, Key::Down, PadButton::DpadDown, y > kNavStickThreshold},
                        {NavStep::Left, Key::Left, PadButton::DpadLeft, x < -kNavStickThreshold},
                        {NavStep::Right, Key::Right, PadButton::DpadRight, x > kNavStickThreshold}};
    NavStep pressed = NavStep::None, held = NavStep::None;
    for (const Way& w : ways) {
        if (pressed == NavStep::None && (keyPressed_[size_t(w.key)] || padPressed_[size_t(w.pad)])) pressed = w.step;
        if (held == NavStep::None && (key(w.key) || pad(w.pad) || w.stick)) held = w.step;
    }
    navStep_ = NavStep::None;
    // A new press or a change of direction steps at once and starts the kNavRepeatDelay wait.
    // Letting go also lands here and yields None, since `held` is then None.
    if (pressed != NavStep::None || held != navHeld_) {
        navStep_ = pressed != NavStep::None ? pressed : held;
        navRepeatIn_ = kNavRepeatDelay;
    } else if (held != NavStep::None && (navRepeatIn_ -= dt) <= 0.0f) {
        navStep_ = held;
        // Added and not assigned, so that lateness isn't lost: 0.02 s past due makes the next wait
        // 0.02 s shorter.
        navRepeatIn_ += kNavRepeatInterval;
    }
    navHeld_ = held;
    // Key and pad button presses already cleared the flag when they were fed; only the stick is
    // left to detect here, by ruling the others out.
    if (held != NavStep::None && !(key(Key::Up) || key(Key::Down) || key(Key::Left) || key(Key::Right)) &&
        !(pad(PadButton::DpadUp) || pad(PadButton::DpadDown) || pad(PadButton::DpadLeft) || pad(PadButton::DpadRight)))
        pointerLast_ = false;  // the stick was moved
    accept_ = keyPressed_[size_t(Key::Enter)] || padPressed_[size_t(PadButton::A)];
}

// Key::Count marks an empty slot; it must be skipped, as it is no valid index into keyHeld_.
bool InputSystem::actionKeyHeld(Action action) const {
    for (Key k : keys_[size_t(action)])
        if (k != Key::Count && keyHeld_[size_t(k)]) return true;
    return false;
}

bool InputSystem::actionKeyPressed(Action action) const {
    for (Key k : keys_[size_t(action)])
        if (k != Key::Count && keyPressed_[size_t(k)]) return true;
    return false;
}

bool InputSystem::actionPadHeld(Action action) const {
    PadButton b = pads_[size_t(action)];
    return b != PadButton::Count && padHeld_[size_t(b)];
}

bool InputSystem::actionPadPressed(Action action) const {
    PadButton b = pads_[size_t(action)];
    return b != PadButton::Count && padPressed_[size_t(b)];
}

// ---------------------------------------------------------------- reading

int InputSystem::axisIndex(std::string_view name) const {
    // The axes are named as the first two buttons.
    for (size_t i = 0; i < kAxes; ++i)
        if (name == kButtonNames[i]) return int(i);
    // insert() reports a name as new only once, which keeps a read in every frame from filling the
    // log. buttonIndex() shares the set.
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

// Hides the press from later readers in this frame. held_ stays, so a button kept down doesn't
// count as newly pressed in the next frame.
void InputSystem::takePress(std::string_view name) {
    int i = buttonIndex(name);
    if (i >= 0) pressed_[size_t(i)] = false;
}

// ---------------------------------------------------------------- settings

void InputSystem::setKeyBinding(Action action, int slot, Key key) {
    assert(action != Action::Count && slot >= 0 && slot < kKeySlots);
    // Takes the key away from every action first, so that one key never drives two. Count is left
    // out, as it means no key and may fill many slots.
    if (key != Key::Count)
        for (auto& slots : keys_) std::replace(slots.begin(), slots.end(), key, Key::Count);
    keys_[size_t(action)][size_t(slot)] = key;
}

void InputSystem::setPadBinding(Action action, PadButton button) {
    assert(action != Action::Count);
    if (button != PadButton::Count) std::replace(pads_.begin(), pads_.end(), button, PadButton::Count);
    pads_[size_t(action)] = button;
}

void InputSystem::resetBindings() {
    constexpr Key none = Key::Count;
    keys_ = {{{Key::W, Key::Up}, {Key::S, Key::Down}, {Key::D, Key::Right}, {Key::A, Key::Left}, {Key::Space, none},
              {Key::C, none}, {Key::Escape, none}}};
    pads_.fill(PadButton::Count);
    pads_[size_t(Action::HandBrake)] = PadButton::A;
    pads_[size_t(Action::ChangeView)] = PadButton::Y;
    pads_[size_t(Action::Pause)] = PadButton::B;
}

void InputSystem::setSteering(const Steering& steering) {
    steering_.sensitivity = finiteIn(steering.sensitivity, 0.25f, 4.0f, 1.0f);
    steering_.curve = finiteIn(steering.curve, 1.0f, 4.0f, 2.0f);
}

void InputSystem::setTiltSettings(const Tilt& tilt) {
    tiltSettings_.deadZoneDegrees = finiteIn(tilt.deadZoneDegrees, 0.0f, 20.0f, 3.0f);
    tiltSettings_.sensitivity = finiteIn(tilt.sensitivity, 0.25f, 4.0f, 1.0f);
    tiltSettings_.restDegrees = finiteIn(tilt.restDegrees, -90.0f, 90.0f, 0.0f);
}

// ---------------------------------------------------------------- feeding

void InputSystem::keyDown(Key key) {
    if (key == Key::Count) return;
    pointerLast_ = false;
    // Repeated key-downs of a key that is already down are not counted, so holding it makes one
    // press.
    if (!keyDown_[size_t(key)]) {
        ++keyDowns_[size_t(key)];
        if (!firstKey_) firstKey_ = key;
    }
    keyDown_[size_t(key)] = true;
}

void InputSystem::keyUp(Key key) {
    // The count of presses stays, so that beginFrame() still sees a tap that ended before it.
    if (key != Key::Count) keyDown_[size_t(key)] = false;
}

void InputSystem::padButton(PadButton button, bool down) {
    if (button == PadButton::Count) return;
    if (down) {
        pointerLast_ = false;
        if (!padDown_[size_t(button)]) {
            ++padDowns_[size_t(button)];
            if (!firstPadButton_) firstPadButton_ = button;
        }
    }
    padDown_[size_t(button)] = down;
}

void InputSystem::padAxis(PadAxis axis, float value) {
    if (axis != PadAxis::Count) stick_[size_t(axis)] = finiteIn(value, -1.0f, 1.0f, 0.0f);
}

void InputSystem::padRemoved() {
    // A device that is gone may send no release, so what it held last would otherwise stay held.
    stick_.fill(0.0f);
    padDown_.fill(false);
    sourceButton_[0].fill(false);
}

void InputSystem::setAcceleration(glm::vec3 screenAxes) { acceleration_ = screenAxes; }

// Gamepad must stay 0: beginFrame() starts its axis loops at 1 and padRemoved() clears index 0.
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
    sourceAxis_[sourceIndex(source)][size_t(i)] = finiteIn(value, -1.0f, 1.0f, 0.0f);
}

void InputSystem::setButton(InputSource source, std::string_view name, bool held) {
    int i = buttonIndex(name);
    if (i < 0) return;
    sourceButton_[sourceIndex(source)][size_t(i)] = held;
}

void InputSystem::clear(InputSource source) {
    if (source == InputSource::Keyboard) {
        // keyRamp_ is left alone, so the axes run back to 0 at kGravity over the next frames and
        // do not jump.
        keyDown_.fill(false);
        return;
    }
    size_t s = sourceIndex(source);
    sourceAxis_[s].fill(0.0f);
    sourceButton_[s].fill(false);
}

void InputSystem::pointer(PointerEvent::Kind kind, int id, glm::vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (kind == PointerEvent::Down) pointerLast_ = true;
    if (kind == PointerEvent::Down && it == touches_.end()) touches_.push_back({id, position});
    if (kind == PointerEvent::Move && it != touches_.end()) it->position = position;
    if ((kind == PointerEvent::Up || kind == PointerEvent::Cancel) && it != touches_.end()) touches_.erase(it);
    // Called last, so the listener finds touches_ already updated; it also gets a Move or Up of a
    // pointer that isn't tracked.
    if (pointerListener_) pointerListener_({kind, id, position});
}

}  // namespace kerb
