#pragma once
#include <vector>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_sensor.h>

#include "platform/core/engine_system.h"

namespace kerb {

class InputSystem;

// The window system's side of the input: turns SDL's keyboard, mouse, touch, gamepad and sensor events
// into the InputSystem's own keys, buttons, axes and accelerations, and holds the devices SDL needs open
// to send them (gamepads as they come and go, the device's accelerometers, a gamepad's accelerometer).
// Nothing above the engine layer sees an SDL type: the game reads the InputSystem.
class SdlInput : public EngineSystem {
public:
    explicit SdlInput(InputSystem& input) : input_(input) {}
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens every accelerometer SDL knows (a phone's, a tablet's), so that it sends its readings. Needs
    // SDL's sensor subsystem; without one, or without sensors, nothing happens. Returns how many opened.
    int openSensors();

    // One event from the window's event loop.
    void handle(const SDL_Event& event);

    InputSystem& input() const { return input_; }

private:
    InputSystem& input_;
    std::vector<SDL_GameController*> controllers_;
    std::vector<SDL_Sensor*> sensors_;
};

}  // namespace kerb
