/*
 * Measures the cost of engine frames under three loads: many updating components, a template
 * copied and destroyed, and a burst of delayed calls. Spinner is the small component that all
 * three share, so the figures reflect the engine's work more than the component's. Each benchmark
 * builds its own engine and objects before its timed loop.
 */
#include <benchmark/benchmark.h>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

class Spinner : public kerb::Behaviour<Spinner> {
public:
    static constexpr const char* kType = "Spinner";
    static void describe(kerb::Describe<Spinner>& d) { d.field("speed", &Spinner::speed).field("target", &Spinner::target); }
    float speed = 1.0f;
    kerb::Handle<kerb::GameObject> target;
    void update() override { angle += speed * engine().clock().deltaTime(); }
    void fire() { ++fired; }
    float angle = 0.0f;
    int fired = 0;
};

// One frame of game logic with 1,000 active components (budget 50 us).
void BM_FrameWith1000Components(benchmark::State& state) {
    kerb::Engine engine;
    for (int i = 0; i < 100; ++i) {
        kerb::GameObject& parent = engine.createObject("group");
        // 100 groups of 10 items give 1,000 components on 1,100 objects, as the groups carry none.
        for (int j = 0; j < 10; ++j) engine.createObject("item", &parent).addComponent<Spinner>();
    }
    // Keeps the work of the components' first frame out of the timing.
    engine.frame(1.0f / 60.0f);
    for (auto _ : state) engine.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith1000Components);

// Create and destroy a copy of a 20-object template (budget 20 us).
void BM_CreateDestroyTemplate20(benchmark::State& state) {
    kerb::Engine engine;
    kerb::GameObject& t = engine.createTemplate("Car");
    kerb::GameObject* parent = &t;
    for (int i = 0; i < 19; ++i) {
        // Every fourth part hangs from the root and the others from the part before, which gives
        // chains of four: parts 0 to 3, 4 to 7 and so on, with 16 to 18 as a shorter last one.
        kerb::GameObject& o = engine.createObject("part", i % 4 == 0 ? &t : parent);
        o.addComponent<Spinner>().target = kerb::Handle<kerb::GameObject>(t);
        parent = &o;
    }
    for (auto _ : state) {
        kerb::GameObject& copy = engine.instantiate(t, glm::vec3(1, 0, 1), glm::quat(1, 0, 0, 0));
        engine.destroy(copy);
        engine.frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_CreateDestroyTemplate20);

// 1,000 delayed calls falling due in one frame.
void BM_ThousandDelayedCallsDue(benchmark::State& state) {
    kerb::Engine engine;
    Spinner& s = engine.createObject("timers").addComponent<Spinner>();
    engine.frame(0.0f);
    for (auto _ : state) {
        state.PauseTiming();
        // The delay of 0.01 s is shorter than the frame of about 0.0167 s, so every call falls due
        // in the one timed frame.
        for (int i = 0; i < 1000; ++i) s.invoke(&Spinner::fire, 0.01f);
        state.ResumeTiming();
        engine.frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_ThousandDelayedCallsDue);

}  // namespace
