/*
 * Gives vehicle tests an engine with physics, input and a flat ground whose top is at y = 0. Buses
 * come from spawnBus() and read the shared script, which drive() and cruise() fill before stepping
 * the engine.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/core/frame_clock.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_controller.h"
#include "game/vehicle/bus_template.h"
#include "platform/vehicle/scripted_vehicle_input.h"
#include "platform/vehicle/steering_settings.h"
#include "support/engine_fixture.h"

namespace kerb::test {

// An engine with physics and input, flat ground, and buses driven by a script.
class VehicleTest : public EngineTest {
protected:
    VehicleTest()
        : world(engine.addSystem(std::make_unique<PhysicsWorld>(engine))),
          input(engine.addSystem(std::make_unique<InputSystem>(engine))) {
        GameObject& ground = engine.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {4000, 1, 4000};
    }

    // Bus `bus` at `at`, settled on its wheels, driven by `script`.
    BusController& spawnBus(int bus = 0, glm::vec3 at = glm::vec3(0.0f), glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        GameObject& t = game::buildBusTemplate(engine, bus, "Bus" + std::to_string(bus));
        BusController& c = *engine.instantiate(t, at, rotation).getComponent<BusController>();
        c.setInput(script);
        // The 100 steps let the suspension come to rest, so tests start from a bus that stands
        // still.
        steps(100);
        return c;
    }

    // A frame as long as the fixed step makes n count physics steps.
    void steps(int n) { frames(n, FrameClock::kFixedStep); }
    void drive(float vertical, float horizontal, int n, bool handBrake = false) {
        // The command stays in force after the steps, until another replaces it.
        script->command = {vertical, horizontal, handBrake};
        steps(n);
    }
    // Holds a speed (km/h) with the pedals while steering.
    void cruise(BusController& bus, float kmh, float horizontal, int n) {
        for (int i = 0; i < n; ++i) {
            float error = kmh - bus.speedKmh();
            // 2 km/h too slow gives 0.6 of the accelerator; beyond about 3.3 km/h either way the
            // pedal is full.
            script->command = {std::clamp(error * 0.3f, -1.0f, 1.0f), horizontal, false};
            steps(1);
        }
    }

    PhysicsWorld& world;
    InputSystem& input;
    // Shared by the spawned buses: one command moves them all, unless a test gives a bus other
    // input.
    std::shared_ptr<ScriptedVehicleInput> script = std::make_shared<ScriptedVehicleInput>();
};

}  // namespace kerb::test
