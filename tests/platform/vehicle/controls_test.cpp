/*
 * Follows the player's input along its whole path: a held control, sensor reading or key becomes
 * axes and buttons in the InputSystem, PlayerVehicleInput reads those, and the bus answers.
 * FakePointer stands in for the finger, so the tests need no laid-out interface, while the tilt
 * tests send real SDL events through SdlInput. The remaining tests cover the gear button and the
 * registration of the vehicle components by name.
 */
#include <cmath>
#include <map>

#include <SDL2/SDL.h>
#include <glm/trigonometric.hpp>

#include <gtest/gtest.h>

#include "platform/core/type_registry.h"
#include "platform/input/sdl_input.h"
#include "platform/vehicle/control_pointer.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/gear_button.h"
#include "platform/vehicle/player_vehicle_input.h"
#include "platform/vehicle/vehicle_components.h"
#include "vehicle_fixture.h"

namespace kerb::test {
namespace {

// A pointer that holds the controls a test says it holds.
class FakePointer : public ControlPointer {
public:
    // Keyed by the object's address, with the offset from the control's centre as the value. An
    // offset of zero still means held; a control is let go by removing its entry.
    std::map<const GameObject*, glm::vec2> holding;
    std::optional<glm::vec2> pointerOffset(const GameObject& control) const override {
        auto it = holding.find(&control);
        if (it == holding.end()) return std::nullopt;
        return it->second;
    }
};

// The pointer joins the engine as a system before the controls are created. The controls are not
// handed it here, so they have to find it through the engine.
class Controls : public VehicleTest {
protected:
    Controls() : pointer(engine.addSystem(std::make_unique<FakePointer>())) {
        GameObject& canvas = engine.createObject("DrivingCanvas");
        controls = &canvas.addComponent<DrivingControls>();
        // The parts are bare children of the canvas; the fake pointer recognises them by identity,
        // so they need no size or place.
        auto part = [&](const char* name) { return Handle<GameObject>(engine.createObject(name, &canvas)); };
        controls->steeringWheel = part("Wheel");
        controls->leftButton = part("Left");
        controls->rightButton = part("Right");
        controls->accelerator = part("Accelerator");
        controls->brake = part("Brake");
        controls->handBrake = part("HandBrake");
    }
    // A hold lasts over frames until release(). Holding the same control again replaces its
    // offset, which is how a test drags.
    void hold(const Handle<GameObject>& control, glm::vec2 offset = {0, 0}) { pointer.holding[control.get()] = offset; }
    void release(const Handle<GameObject>& control) { pointer.holding.erase(control.get()); }

    FakePointer& pointer;
    DrivingControls* controls;
};

TEST_F(Controls, TheyShowThePartsOfTheSteeringMode) {
    struct Case {
        bool wheel, tilt;
        bool wheelShown, buttonsShown;
    };
    // Buttons are the fallback when both settings are off; tilt hides the wheel and the buttons
    // alike. The pedals stay in each mode.
    for (Case c : {Case{false, false, false, true}, Case{true, false, true, false}, Case{false, true, false, false}}) {
        SteeringSettings::steeringWheel() = c.wheel;
        SteeringSettings::accelerometer() = c.tilt;
        frames(1);
        EXPECT_EQ(controls->steeringWheel->activeSelf(), c.wheelShown);
        EXPECT_EQ(controls->leftButton->activeSelf(), c.buttonsShown);
        EXPECT_EQ(controls->rightButton->activeSelf(), c.buttonsShown);
        EXPECT_TRUE(controls->accelerator->activeSelf());
    }
}

TEST_F(Controls, ThePedalsAndButtonsDriveThePlayersBus) {
    BusController& bus = spawnBus();
    bus.setInput(std::make_shared<PlayerVehicleInput>(engine));
    hold(controls->accelerator);
    hold(controls->rightButton);
    // 100 frames of 0.02 s give the bus two seconds to gather speed and turn its wheels.
    frames(100, 0.02f);
    EXPECT_GT(bus.speed(), 2.0f);
    EXPECT_GT(bus.steerAngle(), 10.0f);
    release(controls->accelerator);
    release(controls->rightButton);
    // The accelerator has been let go first, so the brake alone decides the axis and it reads
    // exactly -1.
    hold(controls->brake);
    hold(controls->handBrake);
    frames(2, 0.02f);
    EXPECT_EQ(input.axis("Vertical"), -1.0f);
    EXPECT_TRUE(input.buttonHeld("Jump"));
    controls->setEnabled(false);  // hidden with the rest of the interface: nothing stays pressed
    frames(1, 0.02f);
    EXPECT_EQ(input.axis("Vertical"), 0.0f);
    EXPECT_FALSE(input.buttonHeld("Jump"));
}

TEST_F(Controls, TheWheelTurnsWithTheFingerAndSpringsBack) {
    SteeringSettings::steeringWheel() = true;
    frames(1);
    // The grab itself turns nothing; the wheel follows the change in the finger's direction from
    // here on.
    hold(controls->steeringWheel, {0, 100});  // grabbed at the top
    frames(1);
    hold(controls->steeringWheel, {100, 0});  // dragged a quarter turn clockwise
    frames(1);
    EXPECT_NEAR(controls->wheelAngle(), 90.0f, 1e-3f);
    // The angle is read after the drag's own frame, the axis one frame later, once it has reached
    // the input system.
    frames(1);
    EXPECT_NEAR(input.axis("Horizontal"), 90.0f / controls->maxWheelAngle, 1e-4f);
    // Four more quarter turns clockwise ask for 450 degrees in all, past the limit. They go in
    // quarters because a single move back to the same point would look like no turn.
    for (glm::vec2 p : {glm::vec2(0, -100), glm::vec2(-100, 0), glm::vec2(0, 100), glm::vec2(100, 0)}) {
        hold(controls->steeringWheel, p);
        frames(1);
    }
    EXPECT_EQ(controls->wheelAngle(), controls->maxWheelAngle);  // full lock
    release(controls->steeringWheel);
    frames(60);
    EXPECT_EQ(controls->wheelAngle(), 0.0f);
}

// Tilt as SDL delivers it: readings pushed on SDL's event queue and taken from it as the window's loop
// takes them, from a phone's accelerometer or a gamepad's.
class TiltControls : public Controls {
protected:
    // SDL counts its subsystem starts, so the start here is paired with the quit in the
    // destructor. The event subsystem has to run before events can be pushed.
    TiltControls() : sdl(engine.addSystem(std::make_unique<SdlInput>(input))) {
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    ~TiltControls() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // The device turned `degrees` clockwise like a wheel, held in landscape.
    void lean(float degrees, bool gamepad) {
        // At 30 degrees gravity splits into 4.90 along the lean and 8.49 across it. The gamepad
        // then reports (-4.90, 8.49), the phone (8.49, 4.90).
        float g = 9.80665f, a = glm::radians(degrees);
        SDL_Event e{};
        if (gamepad) {  // its axes are the screen's
            e.type = SDL_CONTROLLERSENSORUPDATE;
            e.csensor.sensor = SDL_SENSOR_ACCEL;
            e.csensor.data[0] = -g * std::sin(a);
            e.csensor.data[1] = g * std::cos(a);
        } else {  // a phone's are its portrait ones
            e.type = SDL_SENSORUPDATE;
            e.sensor.data[0] = g * std::cos(a);
            e.sensor.data[1] = g * std::sin(a);
        }
        // A failed ASSERT leaves this helper only; the test that called it carries on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_PumpEvents();
        for (SDL_Event got; SDL_PollEvent(&got);) sdl.handle(got);
        // One reading is sent and must hold for the 80 frames, 1.6 seconds, in which the steering
        // settles.
        frames(80, 0.02f);
    }

    SdlInput& sdl;
};

TEST_F(TiltControls, TiltFromSensorEventsSteersPastTheDeadZoneFromTheCalibratedRest) {
    for (bool gamepad : {false, true}) {
        SCOPED_TRACE(gamepad ? "a gamepad's accelerometer" : "the device's accelerometer");
        SteeringSettings::accelerometer() = false;
        // Both passes share one engine, so the rest angle and sensitivity changed at the end of
        // the first must be put back before the second.
        input.setTiltSettings({.deadZoneDegrees = 3.0f, .sensitivity = 1.0f, .restDegrees = 0.0f});
        BusController& bus = spawnBus();
        bus.setInput(std::make_shared<PlayerVehicleInput>(engine));
        lean(30.0f, gamepad);
        EXPECT_NEAR(bus.steerAngle(), 0.0f, 1e-3f) << "not while tilt steering is off";
        SteeringSettings::accelerometer() = true;
        lean(30.0f, gamepad);
        EXPECT_GT(bus.steerAngle(), 30.0f);
        lean(-30.0f, gamepad);
        EXPECT_LT(bus.steerAngle(), -30.0f);
        lean(2.0f, gamepad);
        EXPECT_NEAR(bus.steerAngle(), 0.0f, 1e-3f) << "inside the dead zone";
        // Held leaning 20 degrees and calibrated there: that is straight ahead, and upright steers left.
        lean(20.0f, gamepad);
        // With 20 degrees as the new rest, upright counts as 20 degrees to the left, well past the
        // dead zone of 3.
        input.calibrateTilt();
        frames(40, 0.02f);
        EXPECT_NEAR(bus.steerAngle(), 0.0f, 1e-3f);
        lean(0.0f, gamepad);
        EXPECT_LT(bus.steerAngle(), -10.0f);
        // A higher sensitivity: less lean for the same lock.
        float tilt = input.tilt();
        // The settings are replaced as a whole, so the calibrated rest of 20 must be repeated for
        // the two tilts to be comparable.
        input.setTiltSettings({.deadZoneDegrees = 3.0f, .sensitivity = 1.5f, .restDegrees = 20.0f});
        frames(1, 0.02f);
        EXPECT_NEAR(input.tilt(), 1.5f * tilt, 1e-4f);
        // The bus goes before the next pass spawns another on the same spot; the frame after lets
        // the removal take effect.
        engine.destroy(bus.gameObject());
        frames(1, 0.02f);
    }
}

TEST_F(Controls, TheKeyboardDrivesThePlayersBus) {
    BusController& bus = spawnBus();
    bus.setInput(std::make_shared<PlayerVehicleInput>(engine));
    input.keyDown(Key::W);
    frames(150, 0.02f);
    EXPECT_GT(bus.speed(), 3.0f);
}

TEST_F(Controls, TheGearButtonTogglesTheSpawnedBusAndShowsTheGear) {
    BusController& bus = spawnBus();
    GameObject& button = engine.createObject("GearButton");
    GearButton& gear = button.addComponent<GearButton>();
    gear.bus = bus;
    gear.driveIndicator = Handle<GameObject>(engine.createObject("D", &button));
    gear.reverseIndicator = Handle<GameObject>(engine.createObject("R", &button));
    EXPECT_EQ(gear.controller(), &bus);
    gear.ToggleGear();
    frames(1);
    EXPECT_TRUE(bus.isReverse());
    EXPECT_FALSE(gear.driveIndicator->activeSelf());
    EXPECT_TRUE(gear.reverseIndicator->activeSelf());
    // A disabled button must ignore the call, so the bus is still in the reverse gear chosen
    // above.
    gear.setEnabled(false);
    gear.ToggleGear();
    EXPECT_TRUE(bus.isReverse());
}

TEST_F(Controls, EveryVehicleComponentIsRegisteredWithItsOperations) {
    TypeRegistry registry;
    registerVehicleComponents(registry);
    for (const char* name : {"BusController", "ChaseCamera", "GearButton", "DrivingControls"})
        EXPECT_NE(registry.find(name), nullptr) << name;
    // Operations are looked up by string, so the compiler would not notice one renamed or left
    // unregistered; this does.
    EXPECT_NE(registry.find("ChaseCamera")->operation("ChangeView"), nullptr);
    EXPECT_NE(registry.find("GearButton")->operation("ToggleGear"), nullptr);
}

}  // namespace
}  // namespace kerb::test
