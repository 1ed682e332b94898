// Frames of a city-like scene at 1280 x 720: a grid of blocks with buildings, trees, lamps, parked cars
// and walkers (about 3,500 objects, 4,000 meshes), a bus, a chase camera that drives down a street and a
// minimap camera. Needs a display (run under ../shared/tools/xshot); without one the window benchmarks
// say so and skip.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_scene.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/window.h"

namespace {

using namespace kerb;

// Creates one object that draws a single primitive, which also serves as the object's name.
// Position, scale and yaw (in degrees) are relative to the parent; a null parent makes a root
// object.
GameObject& part(Engine& e, GameObject* parent, const char* primitive, glm::vec3 at, glm::vec3 scale, Color color,
                 const char* material = "", float yaw = 0.0f) {
    GameObject& o = e.createObject(primitive, parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    o.transform().setLocalRotation(Transform::fromEuler({0, yaw, 0}));
    auto& r = o.addComponent<MeshRenderer>();
    r.primitive = primitive;
    r.color = color;
    r.material.name = material;
    return o;
}

// Builds a vehicle from a body, a band of windows and four wheels under one parent. `at` is the
// point on the road below its middle.
void car(Engine& e, glm::vec3 at, Color paint, bool bus) {
    GameObject& v = e.createObject(bus ? "SchoolBus" : "Traffic_Car");
    v.transform().setLocalPosition(at);
    float length = bus ? 11.0f : 4.2f, width = bus ? 2.5f : 1.8f, height = bus ? 2.6f : 0.8f;
    part(e, &v, "cube", {0, 0.45f + height / 2, 0}, {width, height, length}, paint);
    // The band is 4 cm wider than the body, so it stands out 2 cm on each side instead of sharing
    // a plane with the paint. It is shorter than the body, so its ends stay hidden inside.
    part(e, &v, "cube", {0, 0.45f + height * 0.75f, 0}, {width + 0.04f, height * 0.3f, length * 0.8f}, Color(1), "glass");
    // The lowest bit of i picks the side and the next one the end: i = 2 gives x = -width / 2 and
    // z = +0.35 * length.
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = part(e, &v, "cylinder", {(i % 2 ? 1 : -1) * width / 2, 0.45f, (i / 2 ? 1 : -1) * length * 0.35f},
                                 {0.9f, 0.3f, 0.9f}, {0.1f, 0.1f, 0.11f, 1});
        // Replaces the rotation set by part() and lays the cylinder's axis across the vehicle. The
        // wheel is 0.9 m in diameter with its centre at 0.45 m, so it just touches the road.
        wheel.transform().setLocalRotation(Transform::fromEuler({0, 0, 90}));
    }
}

// n x n blocks of 40 m with 10 m roads between them, centred on the origin.
void buildCity(Engine& e, int n) {
    Random& rnd = e.random();
    // The fixed seed builds the same city in every run. An added or reordered draw changes
    // everything drawn after it, and with it the figures.
    rnd.setSeed(7);
    // For n = 8 the pitch is 50 m and the origin -200, so the road lines run from -200 to 200.
    const float block = 40.0f, road = 10.0f, pitch = block + road, origin = -pitch * float(n) / 2;
    // Building walls and car paint are both picked with rnd.range(0, 4), so the number of entries
    // and that bound have to change together.
    const Color walls[] = {{0.86f, 0.8f, 0.7f, 1}, {0.75f, 0.55f, 0.45f, 1}, {0.7f, 0.72f, 0.75f, 1}, {0.6f, 0.5f, 0.42f, 1}};
    e.createObject("Sun").addComponent<Light>().transform().setLocalRotation(Transform::fromEuler({48, 35, 0}));
    part(e, nullptr, "plane", {0, -0.05f, 0}, {pitch * float(n) + 400, 1, pitch * float(n) + 400}, Color(1), "grass");
    // n blocks need n + 1 road lines in each direction, hence the <= here and the < in the inner
    // loop. The pieces are only one block long, so they do not overlap at the crossings.
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j < n; ++j) {
            float along = origin + float(j) * pitch + pitch / 2, across = origin + float(i) * pitch;
            part(e, nullptr, "road", {across, 0, along}, {road, 1, block}, Color(1));
            part(e, nullptr, "road", {along, 0, across}, {road, 1, block}, Color(1), "", 90.0f);
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            glm::vec3 c(origin + pitch / 2 + float(i) * pitch, 0, origin + pitch / 2 + float(j) * pitch);
            part(e, nullptr, "cube", c + glm::vec3(0, 0.08f, 0), {block, 0.16f, block}, {0.72f, 0.71f, 0.68f, 1});
            for (int k = 0; k < 9; ++k) {
                // Buildings stand in a 3 x 3 grid with the middle left open. For k = 5 the offset
                // is x = 12.5, z = 0.
                if (k == 4) continue;
                // Heights go up in whole steps of 3.3 m from 9 m: a draw of 0.5 gives floor(4.5) =
                // 4 steps, or 22.2 m.
                float h = 9.0f + std::floor(rnd.value() * 9) * 3.3f;
                part(e, nullptr, "cube", c + glm::vec3(float(k % 3 - 1) * 12.5f, h / 2, float(k / 3 - 1) * 12.5f), {11, h, 11},
                     walls[rnd.range(0, 4)], "building");
            }
            for (int t = 0; t < 8; ++t) {
                // s runs from -17.5 to 17.5 in steps of 5 m. Odd and even trees go to two
                // different edges of the block, so neighbours on one edge are 10 m apart.
                float s = -17.5f + float(t) * 5.0f;
                glm::vec3 p = c + (t % 2 ? glm::vec3(s, 0.16f, -19.2f) : glm::vec3(-19.2f, 0.16f, s));
                part(e, nullptr, "cylinder", p + glm::vec3(0, 1.2f, 0), {0.25f, 2.4f, 0.25f}, {0.42f, 0.3f, 0.2f, 1});
                part(e, nullptr, "sphere", p + glm::vec3(0, 3.2f, 0), glm::vec3(2.6f), {0.32f, 0.55f, 0.24f, 1});
            }
            for (int k = 0; k < 3; ++k) {
                GameObject& walker = e.createObject("Pedestrian");
                walker.transform().setLocalPosition(c + glm::vec3(-18.5f, 0.16f, float(k) * 9 - 9));
                auto& a = walker.addComponent<Animator>();
                a.floatParameters = {"MoveSpeed"};
                a.setFloat("MoveSpeed", 1.0f);
                // Braces evaluate their elements from left to right, so the three draws reach red,
                // green and blue in a fixed order.
                walker.addComponent<SkinnedMeshRenderer>().color = {rnd.value(), rnd.value(), rnd.value(), 1};
            }
            // The block ends 20 m from its centre, so the cars stand 2.2 m out on the road, clear
            // of the pavement.
            for (int k = 0; k < 2; ++k) car(e, c + glm::vec3(-22.2f, 0, float(k) * 14 - 7), walls[rnd.range(0, 4)], false);
        }
    }
}

// The city with a bus, its chase camera and a minimap camera above it.
struct CityScene {
    explicit CityScene(Engine& e) {
        buildCity(e, 8);
        // With n = 8 a road line runs along x = 0, so the bus stands in its right half. It stays
        // there: move() only moves the camera.
        car(e, {2.5f, 0, -62}, {0.98f, 0.75f, 0.1f, 1}, true);
        chase = &e.createObject("Main Camera");
        chase->setTag("MainCamera");
        chase->addComponent<Camera>().fieldOfView = 55;
        GameObject& map = e.createObject("miniMap");
        map.transform().setLocalPosition({2.5f, 80, -62});
        map.transform().setLocalRotation(Transform::fromEuler({90, 0, 0}));
        Camera& top = map.addComponent<Camera>();
        top.renderTarget = "minimap";
        top.orthographic = true;
        top.orthographicSize = 60;
    }
    // Down the street and back, so that every frame sees a different part of the city.
    void move(long frame) {
        // z goes from -62 to 37.5 in half-metre steps, then starts again at -62 on frame 200. At
        // the start the camera is 14 m behind the bus.
        float z = -62.0f + float(frame % 200) * 0.5f;
        chase->transform().setLocalPosition({1.0f, 5.5f, z - 14});
        chase->transform().lookAt({2.5f, 2, z + 8});
    }
    // The engine owns the object, so a CityScene must not be used after its engine is gone.
    GameObject* chase = nullptr;
};

void BM_RenderCityFrame(benchmark::State& state) {
    Log::setEcho(false);
    WindowOptions options;
    options.gles = state.range(0) != 0;
    options.vsync = false;
    WindowOpenResult opened = Window::open(options);
    if (!opened.window) {
        state.SkipWithError(("no window (" + opened.error + "); run under ../shared/tools/xshot").c_str());
        return;
    }
    {
        // The render system refers to the window, so the engine lives in an inner scope and is
        // gone before the window closes.
        Engine engine;
        RenderOptions ro;  // the city's materials are known by name and need no files; the labels' font does
        ro.contentDir = KERB_SOURCE_DIR "/content";
        ro.shadows = state.range(1) != 0;
        auto& render = engine.addSystem(std::make_unique<RenderSystem>(engine, *opened.window, ro));
        CityScene city(engine);
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60.0f);  // shaders, glyphs and buffers are made
        long frame = 0;
        for (auto _ : state) {
            // The camera moves before the frame, so the frame is drawn from the new position.
            city.move(frame++);
            engine.frame(1.0f / 60.0f);
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        // These two counters describe only the last frame, so they depend on where the camera was
        // when the loop ended.
        state.counters["draw_calls"] = render.lastFrame().drawCalls;
        state.counters["instances"] = double(render.lastFrame().instances);
        state.SetLabel(opened.window->description());
    }
}
// Runs gles off with and without shadows, and gles on with shadows only. Real time is used because
// CPU time would miss the time the main thread spends waiting.
BENCHMARK(BM_RenderCityFrame)
    ->ArgNames({"gles", "shadows"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Gathering the city into batches, the renderer's own work on the main thread, without any GL.
void BM_GatherCity(benchmark::State& state) {
    Engine engine;
    // No render system is added and no window opened, so this one runs without a display. The
    // camera is never moved, so every pass gathers the same unchanged city.
    CityScene city(engine);
    MaterialLibrary materials("content");
    RenderScene scene(materials);
    for (auto _ : state) {
        scene.gather(engine);
        benchmark::DoNotOptimize(scene.instanceCount());
    }
    state.counters["instances"] = double(scene.instanceCount());
}
BENCHMARK(BM_GatherCity)->Unit(benchmark::kMicrosecond);

}  // namespace
