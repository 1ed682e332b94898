#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "game/traffic/car_instantiate.h"
#include "game/traffic/navigation_script.h"
#include "game/traffic/traffic_car_templates.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/physics_world.h"

namespace {

using namespace kerb;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTrafficLayer = 2;

void walkable(Engine& engine, glm::vec3 centre, glm::vec3 size) {
    GameObject& o = engine.createObject("Road");
    o.transform().setPosition(centre);
    o.transform().setLocalScale(size);
    o.addComponent<NavSurface>();
}

// A city-like street grid of about 1 km x 1 km: 11 streets each way every 100 m, each street 12 m of road
// with a 3 m pavement, in pieces of 100 m (440 pieces).
void city(Engine& engine) {
    Engine::Batch batch(engine);
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j < 10; ++j) {
            float a = float(i) * 100.0f - 500.0f, c = float(j) * 100.0f - 450.0f;
            walkable(engine, {a, 0.0f, c}, {12.0f, 0.2f, 100.0f});
            walkable(engine, {c, 0.0f, a}, {100.0f, 0.2f, 12.0f});
            walkable(engine, {a + 7.5f, 0.1f, c}, {3.0f, 0.4f, 100.0f});
            walkable(engine, {c, 0.1f, a + 7.5f}, {100.0f, 0.4f, 3.0f});
        }
}

// The traffic scene's moving parts: physics and navigation, and 300 checkpoints 5 m apart down the
// middle of a 1.5 km street, with the player's bus halfway along it.
struct TrafficScene {
    Engine engine;
    game::Car_Instantiate* spawner = nullptr;

    TrafficScene() {
        Log::setEcho(false);
        engine.addSystem(std::make_unique<PhysicsWorld>(engine));
        engine.addSystem(std::make_unique<NavSystem>(engine));
        {
            Engine::Batch batch(engine);
            walkable(engine, {0.0f, 0.0f, 750.0f}, {12.0f, 0.2f, 1520.0f});
        }
        engine.system<NavSystem>()->rebuild();
        GameObject& bus = engine.createObject("Bus");
        bus.setTag("Player");
        bus.transform().setPosition({0.0f, 0.1f, 750.0f});
        GameObject& path = engine.createObject("Path");
        for (int i = 1; i < 300; ++i)
            engine.createObject("CP", &path).transform().setPosition({2.0f, 0.1f, 5.0f * float(i)});
        spawner = &engine.createObject("Traffic").addComponent<game::Car_Instantiate>();
        spawner->PathParent = path;
        spawner->Car.clear();
        for (GameObject* t : game::createTrafficCarTemplates(engine, kTrafficLayer, kTrafficLayer, kTrafficLayer)) spawner->Car.emplace_back(t);
        for (int i = 0; i < 120; ++i) engine.frame(kFrame);  // into the steady churn
    }
};

// One frame of the spawner's three passes over 300 checkpoints with up to 8 cars alive, including the
// cars it creates far away and removes again the next frame (budget 100 us). The whole frame is timed:
// the creations and destructions, the new cars' first runs, the navigation step and the physics.
void BM_SpawnerFrame300Checkpoints(benchmark::State& state) {
    TrafficScene scene;
    size_t created = 0;
    for (auto _ : state) {
        scene.engine.frame(kFrame);
        // New cars are the live entries at the end of the list that the last frame added.
        for (auto it = scene.spawner->Instantiated_Cars.rbegin(); it != scene.spawner->Instantiated_Cars.rend(); ++it) {
            GameObject* car = it->get();
            if (!car || car->getComponent<game::NavigationScript>()->cpCounter != 0 ||
                car->getComponent<NavAgent>()->isOnSurface())
                break;
            ++created;
        }
    }
    state.counters["cars_created_per_frame"] = benchmark::Counter(double(created), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpawnerFrame300Checkpoints);

// Creating one traffic car from its template and destroying it at the end of the frame.
void BM_TrafficCarCreateDestroy(benchmark::State& state) {
    TrafficScene scene;
    scene.spawner->gameObject().setActive(false);
    scene.engine.frame(kFrame);
    GameObject& model = *scene.spawner->Car[0];
    for (auto _ : state) {
        GameObject& car = scene.engine.instantiate(model, {2.0f, 2.1f, 100.0f}, glm::quat(1, 0, 0, 0));
        scene.engine.destroy(car);
        scene.engine.frame(kFrame);
    }
}
BENCHMARK(BM_TrafficCarCreateDestroy);

// The same frame with nothing in the scene but the systems, to take off the frame's own cost.
void BM_EmptyTrafficFrame(benchmark::State& state) {
    TrafficScene scene;
    scene.spawner->gameObject().setActive(false);
    for (auto _ : state) scene.engine.frame(kFrame);
}
BENCHMARK(BM_EmptyTrafficFrame);

// One frame of 30 agents driving across the city's street grid, each sent to a new far corner when it
// arrives.
void BM_NavigationFrame30Agents(benchmark::State& state) {
    Engine engine;
    Log::setEcho(false);
    NavSystem& nav = engine.addSystem(std::make_unique<NavSystem>(engine));
    city(engine);
    nav.rebuild();
    std::vector<NavAgent*> agents;
    auto corner = [](int k) { return glm::vec3((k & 1 ? 1.0f : -1.0f) * 500.0f, 0.1f, (k & 2 ? 1.0f : -1.0f) * 450.0f); };
    for (int i = 0; i < 30; ++i) {
        GameObject& car = engine.createObject("Car");
        float offset = float(i % 10) * 100.0f - 500.0f;
        car.transform().setPosition(i < 15 ? glm::vec3(offset, 0.1f, -400.0f) : glm::vec3(-400.0f, 0.1f, offset));
        NavAgent& agent = car.addComponent<NavAgent>();
        agent.speed = 12.0f;
        agent.setDestination(corner(i));
        agents.push_back(&agent);
    }
    engine.frame(kFrame);
    int k = 0;
    for (auto _ : state) {
        engine.frame(kFrame);
        for (NavAgent* a : agents)
            if (a->remainingDistance() < 1.0f) a->setDestination(corner(++k));
    }
}
BENCHMARK(BM_NavigationFrame30Agents);

// Building the walkable surface of the city at load: from nothing, and from a saved tile cache.
void BM_CitySurfaceColdBuild(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        NavSystem& nav = engine.addSystem(std::make_unique<NavSystem>(engine));
        city(engine);
        auto start = std::chrono::steady_clock::now();
        nav.rebuild();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["tiles"] = nav.tileCount();
    }
}
BENCHMARK(BM_CitySurfaceColdBuild)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CitySurfaceFromCache(benchmark::State& state) {
    const std::string file = (std::filesystem::temp_directory_path() / "kerb_bench_city.navtiles").string();
    {
        Engine engine;
        NavSystem& nav = engine.addSystem(std::make_unique<NavSystem>(engine));
        city(engine);
        nav.rebuild();
        nav.tileCache().save(file);
    }
    for (auto _ : state) {
        Engine engine;
        NavSystem& nav = engine.addSystem(std::make_unique<NavSystem>(engine));
        city(engine);
        auto start = std::chrono::steady_clock::now();
        nav.tileCache().load(file);
        nav.rebuild();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_CitySurfaceFromCache)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
