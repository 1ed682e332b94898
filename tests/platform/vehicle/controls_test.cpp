#include <map>

#include <gtest/gtest.h>

#include "platform/core/type_registry.h"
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
    std::map<const GameObject*, glm::vec2> holding;
    std::optional<glm::vec2> pointerOffset(const GameObject& control) const override {
        auto it = holding.find(&control);
        if (it == holding.end()) return std::nullopt;
        return it->second;
    }
};

class Controls : public VehicleTest {
protected:
    Controls() : pointer(engine.addSystem(std::make_unique<FakePointer>())) {
        GameObject& canvas = engine.createObject("DrivingCanvas");
        controls = &canvas.addComponent<DrivingControls>();
        auto part = [&](const char* name) { return Handle<GameObject>(engine.createObject(name, &canvas)); };
        controls->steeringWheel = part("Wheel");
        controls->leftButton = part("Left");
        controls->rightButton = part("Right");
        controls->accelerator = part("Accelerator");
        controls->brake = part("Brake");
        controls->handBrake = part("HandBrake");
    }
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
    frames(100, 0.02f);
    EXPECT_GT(bus.speed(), 2.0f);
    EXPECT_GT(bus.steerAngle(), 10.0f);
    release(controls->accelerator);
    release(controls->rightButton);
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
    hold(controls->steeringWheel, {0, 100});  // grabbed at the top
    frames(1);
    hold(controls->steeringWheel, {100, 0});  // dragged a quarter turn clockwise
    frames(1);
    EXPECT_NEAR(controls->wheelAngle(), 90.0f, 1e-3f);
    frames(1);
    EXPECT_NEAR(input.axis("Horizontal"), 90.0f / controls->maxWheelAngle, 1e-4f);
    for (glm::vec2 p : {glm::vec2(0, -100), glm::vec2(-100, 0), glm::vec2(0, 100), glm::vec2(100, 0)}) {
        hold(controls->steeringWheel, p);
        frames(1);
    }
    EXPECT_EQ(controls->wheelAngle(), controls->maxWheelAngle);  // full lock
    release(controls->steeringWheel);
    frames(60);
    EXPECT_EQ(controls->wheelAngle(), 0.0f);
}

TEST_F(Controls, TiltSteersWhenAccelerometerSteeringIsOn) {
    BusController& bus = spawnBus();
    bus.setInput(std::make_shared<PlayerVehicleInput>(engine));
    input.setAcceleration({-9.8f * 0.5f, 9.8f * 0.866f, 0});  // leaning 30 degrees right
    frames(20, 0.02f);
    EXPECT_NEAR(bus.steerAngle(), 0.0f, 1e-3f);
    SteeringSettings::accelerometer() = true;
    frames(50, 0.02f);
    EXPECT_GT(bus.steerAngle(), 30.0f);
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
    gear.setEnabled(false);
    gear.ToggleGear();
    EXPECT_TRUE(bus.isReverse());
}

TEST_F(Controls, EveryVehicleComponentIsRegisteredWithItsOperations) {
    TypeRegistry registry;
    registerVehicleComponents(registry);
    for (const char* name : {"BusController", "ChaseCamera", "GearButton", "DrivingControls"})
        EXPECT_NE(registry.find(name), nullptr) << name;
    EXPECT_NE(registry.find("ChaseCamera")->operation("ChangeView"), nullptr);
    EXPECT_NE(registry.find("GearButton")->operation("ToggleGear"), nullptr);
}

}  // namespace
}  // namespace kerb::test
