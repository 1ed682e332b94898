/*
 * Times engine frames with a physics world in which one bus drives under a constant command. The
 * scene is a ground slab, a grid of box buildings around an empty square, and a ring of trigger
 * boxes. The bus first runs untimed, then each iteration advances the engine by one fixed step.
 */
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/frame_clock.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/bus_controller.h"
#include "game/vehicle/bus_template.h"
#include "platform/vehicle/scripted_vehicle_input.h"

namespace {

// One physics step of the city: the bus circling an open square among 2,000 static buildings, with
// 10 trigger volumes (stop bays) on its way (budget 0.3 ms).
void BM_PhysicsStepBusInCity(benchmark::State& state) {
    kerb::Log::setEcho(false);
    kerb::Engine engine;
    engine.addSystem(std::make_unique<kerb::PhysicsWorld>(engine));
    kerb::GameObject& ground = engine.createObject("Ground");
    // The slab is 1 m thick, so its top lies at y = 0, where the buildings and the bus stand.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<kerb::BoxCollider>().size = {2000, 1, 2000};
    int buildings = 0;
    // The grid has 47 x 47 = 2,209 places, less 7 x 7 = 49 for the square. That leaves 2,160, so
    // the cap of 2,000 ends the loops partway through row i = 20.
    for (int i = -23; i <= 23 && buildings < 2000; ++i)
        for (int j = -23; j <= 23 && buildings < 2000; ++j) {
            if (std::abs(i) < 4 && std::abs(j) < 4) continue;  // the square in the middle
            kerb::GameObject& b = engine.createObject("Building");
            // The mask gives 0 to 15 for negative sums too, so heights run from 6 to 21 m: i = j =
            // -23 sums to -460, which masks to 4 and gives 10 m.
            float h = 6.0f + float((i * 7 + j * 13) & 15);
            b.transform().setPosition({float(i) * 20.0f, h * 0.5f, float(j) * 20.0f});
            b.addComponent<kerb::BoxCollider>().size = {12, h, 12};
            ++buildings;
        }
    for (int k = 0; k < 10; ++k) {
        kerb::GameObject& bay = engine.createObject("Bay");
        // 0.628 is about a tenth of a full turn in radians, which spaces the ten bays evenly
        // around the circle.
        float a = float(k) * 0.628f;
        bay.transform().setPosition({30.0f * std::cos(a), 1.0f, 30.0f * std::sin(a)});
        auto& c = bay.addComponent<kerb::BoxCollider>();
        c.size = {4, 2, 12};
        c.isTrigger = true;
    }
    auto input = std::make_shared<kerb::ScriptedVehicleInput>();
    input->command = {0.5f, 0.4f, false};
    kerb::GameObject& bus = engine.instantiate(kerb::game::buildBusTemplate(engine, 0, "Bus"), {30, 0, 0}, glm::quat(1, 0, 0, 0));
    bus.getComponent<kerb::BusController>()->setInput(input);
    for (int i = 0; i < 200; ++i) engine.frame(kerb::FrameClock::kFixedStep);
    for (auto _ : state) engine.frame(kerb::FrameClock::kFixedStep);
    state.counters["buildings"] = buildings;
}
BENCHMARK(BM_PhysicsStepBusInCity)->Unit(benchmark::kMicrosecond);

}  // namespace
