/*
 * Times the scene loader on JSON text that is generated in memory before the timed loop starts.
 * Two builders write the scenes, one grouped into streets and one flat, and each benchmark hands
 * its text to a new SceneLoader in every iteration, reusing one engine. Mover has to be registered
 * before the first load, because the text refers to it by type name. The loaded roots are
 * destroyed while the timer is paused, so only loading counts.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace {

class Mover : public kerb::Behaviour<Mover> {
public:
    // Both builders write this string as the component's "type", so it has to change together with
    // them.
    static constexpr const char* kType = "BenchMover";
    static void describe(kerb::Describe<Mover>& d) {
        d.field("speed", &Mover::speed)
            .field("offset", &Mover::offset)
            .field("target", &Mover::target)
            .field("label", &Mover::label);
    }
    float speed = 1.0f;
    glm::vec3 offset{0.0f};
    kerb::Handle<kerb::GameObject> target;
    std::string label;
};

// 100 streets of 49 objects each, every object with a transform, a component and a reference.
std::string sceneOf5000Objects() {
    std::string text = "{\"objects\": [\n";
    for (int street = 0; street < 100; ++street) {
        std::string root = "Street" + std::to_string(street);
        text += street ? ",\n" : "";
        text +=
            "{\"name\": \"" + root + "\", \"position\": [" + std::to_string(street * 10) + ", 0, 0], \"children\": [";
        // 49 lamps and their street root make 50 objects, and 100 streets give the 5,000 that the
        // counter reports.
        for (int i = 0; i < 49; ++i) {
            text += i ? ", " : "";
            // Each lamp targets the next one by its full path, and the modulo closes the ring:
            // Lamp48 of Street3 points to "/Street3/Lamp0". All but the last therefore refer to an
            // object that comes later in the text.
            text += "{\"name\": \"Lamp" + std::to_string(i) + "\", \"tag\": \"Lamp\", \"position\": [0, 0, " +
                    std::to_string(i * 4) +
                    "], \"rotation\": [0, 90, 0], \"components\": [{\"type\": \"BenchMover\", "
                    "\"fields\": {\"speed\": 2.5, \"offset\": [0, 1, 0], \"label\": \"lamp\", \"target\": \"/" +
                    root + "/Lamp" + std::to_string((i + 1) % 49) + "\"}}]}";
        }
        text += "]}";
    }
    return text + "\n]}\n";
}

// Load a generated scene of 5,000 objects: parse, check, build, write the fields (budget 150 ms).
void BM_LoadScene5000Objects(benchmark::State& state) {
    kerb::TypeRegistry::global().add<Mover>();
    const std::string text = sceneOf5000Objects();
    kerb::Engine engine;
    for (auto _ : state) {
        kerb::SceneLoader loader(engine, std::filesystem::temp_directory_path());
        kerb::LoadResult result = loader.loadSceneText(text, "bench.json");
        if (!result.ok()) state.SkipWithError(result.errors.front().text().c_str());
        state.PauseTiming();
        for (const auto& root : result.roots) engine.destroy(*root);
        // Destroyed objects go at the end of a frame, so this zero-length one clears them before
        // the next load brings in the same names again.
        engine.frame(0.0f);
        state.ResumeTiming();
    }
    state.counters["objects"] = 5000;
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

// A flat scene of N root objects, each pointing at the next (a city exported without grouping): loading time
// must grow with N, not N².
std::string sceneOfRoots(int count) {
    std::string text = "{\"objects\": [\n";
    // Positions fill rows of 1,000: root 2345 stands at x 345, z 2 and targets "/Kerb2346". The
    // last root points back to "/Kerb0".
    for (int i = 0; i < count; ++i)
        text += (i ? ",\n" : "") + std::string("{\"name\": \"Kerb") + std::to_string(i) + "\", \"position\": [" +
                std::to_string(i % 1000) + ", 0, " + std::to_string(i / 1000) +
                "], \"components\": [{\"type\": \"BenchMover\", \"fields\": {\"target\": \"/Kerb" +
                std::to_string((i + 1) % count) + "\"}}]}";
    return text + "\n]}\n";
}

void BM_LoadFlatScene(benchmark::State& state) {
    kerb::TypeRegistry::global().add<Mover>();
    const int count = static_cast<int>(state.range(0));
    const std::string text = sceneOfRoots(count);
    kerb::Engine engine;
    for (auto _ : state) {
        kerb::SceneLoader loader(engine, std::filesystem::temp_directory_path());
        kerb::LoadResult result = loader.loadSceneText(text, "flat.json");
        if (!result.ok()) state.SkipWithError(result.errors.front().text().c_str());
        state.PauseTiming();
        for (const auto& root : result.roots) engine.destroy(*root);
        engine.frame(0.0f);
        state.ResumeTiming();
    }
    state.counters["roots"] = count;
}
// From the smallest to the largest scene N grows tenfold, so linear loading takes about ten times
// as long and quadratic loading about a hundred times. One iteration per size keeps the run short.
BENCHMARK(BM_LoadFlatScene)->Arg(20000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
