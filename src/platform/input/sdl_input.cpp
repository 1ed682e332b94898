/*
 * Translates SDL events into calls on the input system, one event per call of handle(). On the
 * way, scancodes become keys, positions become window pixels with y up, stick values become -1..1
 * and sensor readings are turned to the screen's axes. Pointer positions depend on the window size
 * held by the input system, so that has to be current before events arrive. Sensors and gamepads
 * are kept open here because SDL reports only from open ones, and the destructor closes those
 * still held.
 */
#include "platform/input/sdl_input.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <glm/vec3.hpp>

#include "platform/core/log.h"
#include "platform/input/input_system.h"

namespace kerb {
namespace {

// The device's axes (x right, y up in portrait, z out of the screen) turned to the screen's.
glm::vec3 toScreen(glm::vec3 device, SDL_DisplayOrientation orientation) {
    // Held in landscape, a device that feels 9.8 along its own x gives {0, 9.8, 0}: up on the
    // screen. An unknown orientation is treated as landscape too.
    switch (orientation) {
        case SDL_ORIENTATION_PORTRAIT: return device;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-device.x, -device.y, device.z};
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {device.y, -device.x, device.z};
        default: return {-device.y, device.x, device.z};  // landscape, the game's way up
    }
}

// The enum follows SDL's numbering, so a cast is enough for 0 to 14; higher buttons become
// PadButton::Count, none.
PadButton padButtonOf(Uint8 button) {
    return button < Uint8(PadButton::Count) ? PadButton(button) : PadButton::Count;
}

}  // namespace

SdlInput::~SdlInput() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    for (SDL_Sensor* s : sensors_) SDL_SensorClose(s);
}

// Needs SDL's sensor subsystem started first, otherwise it opens nothing and returns 0. The result
// counts the accelerometers opened by this call; other sensors are passed over.
int SdlInput::openSensors() {
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return 0;
    int opened = 0;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensors_.push_back(s);
            ++opened;
            Log::line(std::string("input: tilt from the accelerometer \"") + (SDL_SensorGetName(s) ? SDL_SensorGetName(s) : "?") + "\"");
        }
    }
    return opened;
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // The system repeats a held key's down event; dropping the repeats keeps one hold from
            // counting as many presses.
            if (!e.key.repeat) input_.keyDown(keyOfCode(int(e.key.keysym.scancode)));
            break;
        case SDL_KEYUP: input_.keyUp(keyOfCode(int(e.key.keysym.scancode))); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.clear(InputSource::Keyboard);  // no key stuck down
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of touches. The finger cases below report those, so
            // they are skipped here to avoid handling a touch twice. SDL counts y from the top: in
            // a window 720 high, 20 becomes 700.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input_.pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Down : PointerEvent::Up, PointerEvent::kMouse,
                               {float(e.button.x), input_.windowSize().y - float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            // Moves count only while the left button is down, so plain hovering is not reported.
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                input_.pointer(PointerEvent::Move, PointerEvent::kMouse,
                               {float(e.motion.x), input_.windowSize().y - float(e.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            PointerEvent::Kind kind = e.type == SDL_FINGERDOWN ? PointerEvent::Down
                                      : e.type == SDL_FINGERUP ? PointerEvent::Up
                                                               : PointerEvent::Move;
            // Finger positions come as fractions of the window from its top-left corner: {0.25,
            // 0.25} in 1280 by 720 becomes {320, 540}.
            glm::vec2 size = input_.windowSize();
            input_.pointer(kind, int(e.tfinger.fingerId), {e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added gamepad `which` is a device index, good only for opening it; for a
            // removed one it is the instance id, which is why the removal below compares ids.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                controllers_.push_back(c);
                // A gamepad that feels its own tilt can steer like a phone.
                if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL))
                    SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Closing and erasing go together, so the destructor does not close the same gamepad
            // again.
            std::erase_if(controllers_, [&](SDL_GameController* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                SDL_GameControllerClose(c);
                return true;
            });
            input_.padRemoved();
            break;
        case SDL_CONTROLLERAXISMOTION:
            // SDL's range is -32768..32767, so full negative would come out just below -1 without
            // the max.
            if (e.caxis.axis < Uint8(PadAxis::Count))
                input_.padAxis(PadAxis(e.caxis.axis), std::max(-1.0f, float(e.caxis.value) / 32767.0f));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            input_.padButton(padButtonOf(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_SENSORUPDATE: {
            // Readings of a sensor SDL does not know (a test's) are taken as an accelerometer's.
            SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
            if (sensor && SDL_SensorGetType(sensor) != SDL_SENSOR_ACCEL) break;
            // The orientation is asked for at each reading, so turning the device takes effect
            // with the next one.
            input_.setAcceleration(toScreen({e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]}, SDL_GetDisplayOrientation(0)));
            break;
        }
        case SDL_CONTROLLERSENSORUPDATE:
            // A gamepad's axes are already the screen's: x right, y up, z towards the player.
            if (e.csensor.sensor == SDL_SENSOR_ACCEL)
                input_.setAcceleration({e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]});
            break;
        default: break;
    }
}

}  // namespace kerb
