// Frame cost of the renderer on the machine's OpenGL (llvmpipe in CI) under SDL's offscreen driver:
// a busy level frame of 300 lit meshes at 540x960, with shadows, sky, fog and a UI overlay.
// Each iteration is one whole frame (update, draw, present) waited out on the GPU; the median of the
// per-frame times is reported as "median_ms" (target: under 8 ms). llvmpipe's rasteriser threads
// share the machine, so run it on a quiet one.
#include "app/DemoScene.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneGather.h"
#include "platform/window/SdlBackend.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "support/Smoke.h"

using namespace engine;

namespace {

/// A level-like frame: track and ground, then `count` meshes (soldiers, gates, cones, coins, crates)
/// spread over the first 40 units of track, all in view.
void BuildScene(App& app, int count) {
    World& world = app.world();
    GameObject* camObject = world.CreateObject("cam");
    Camera& cam = camObject->AddComponent<Camera>();
    cam.fieldOfView = 50.0f;
    camObject->transform().SetPosition({0.0f, 5.2f, -6.5f});
    camObject->transform().SetEulerAngles({26.0f, 0.0f, 0.0f});
    auto place = [&](const MeshHandle& mesh, const glm::vec3& color, const glm::vec3& pos) -> MeshRenderer& {
        GameObject* o = world.CreateObject("m");
        o->transform().SetPosition(pos);
        return o->AddComponent<MeshRenderer>(mesh, glm::vec4(color, 1.0f));
    };
    place(MeshBuilder::Plane(600, 600), {0.56f, 0.8f, 0.5f}, {0, -0.8f, 150}).castShadows = false;
    place(MeshBuilder::Box({6, 0.8f, 240}), {0.93f, 0.93f, 0.97f}, {0, -0.4f, 110});
    const glm::vec3 blue{0.2f, 0.48f, 1}, red{0.95f, 0.25f, 0.25f};
    const MeshHandle farSoldiers[] = {DemoSoliderModel(blue, true), DemoSoliderModel(red, true)};
    const MeshHandle kinds[] = {DemoSoliderModel(blue),
                                DemoSoliderModel(red),
                                MeshBuilder::RoundedBox({0.9f, 0.9f, 0.9f}, 0.1f, 1),
                                MeshBuilder::Cone(0.28f, 0.7f),
                                MeshBuilder::Cylinder(0.38f, 0.1f, 16),
                                MeshBuilder::Sphere(0.45f, 10)};
    for (int i = 0; i < count; ++i) {
        const int kind = i % 10 < 6 ? i % 2 : 2 + i % 4; // mostly soldiers, as in a level
        const float x = -2.4f + 0.6f * static_cast<float>(i % 9);
        const float z = 0.5f + 1.2f * static_cast<float>(i / 9);
        MeshRenderer& r = place(kinds[kind], glm::vec3(1.0f), {x, 0.0f, z});
        if (kind < 2) r.farMesh = farSoldiers[kind];
    }
}

void BM_Frame300LitMeshes(benchmark::State& state) {
    SetInfoEnabled(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    AppConfig config;
    config.headless = false;
    App app(config);
    WindowOptions options;
    options.hidden = true;
    options.capFrameRate = false;
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    Renderer& renderer = app.Service<Renderer>();
    renderer.settings().shadowMode = static_cast<ShadowMode>(state.range(1));
    renderer.SetKeepFrame(state.range(2) != 0);
    BuildScene(app, static_cast<int>(state.range(0)));
    // Warm up: uploads, shader compiles, buffer growth.
    for (int i = 0; i < 10; ++i) {
        backend->PumpEvents(app);
        app.Frame(1.0f / 60.0f);
        backend->EndFrame(app);
    }
    renderer.WaitForGpu();
    std::vector<double> ms;
    ms.reserve(4096);
    double submitMs = 0.0, gpuMs = 0.0;
    using Clock = std::chrono::steady_clock;
    auto millis = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        backend->PumpEvents(app);
        app.Frame(1.0f / 60.0f);
        const auto t1 = Clock::now();
        renderer.WaitForGpu();
        backend->EndFrame(app);
        renderer.WaitForGpu();
        const auto t2 = Clock::now();
        submitMs += millis(t0, t1);
        gpuMs += millis(t1, t2);
        ms.push_back(millis(t0, t2));
    }
    std::sort(ms.begin(), ms.end());
    const double n = ms.empty() ? 1.0 : static_cast<double>(ms.size());
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    // Where the frame goes: building and issuing it on this thread, then waiting for the rasteriser.
    state.counters["submit_ms"] = submitMs / n;
    state.counters["raster_ms"] = gpuMs / n;
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    state.counters["meshes_drawn"] = renderer.lastFrameStats().meshesDrawn;
    state.counters["triangles"] = renderer.lastFrameStats().triangles;
    state.SetLabel(renderer.gpuDescription());
    backend.reset();
}

/// The backend-free half of the same frame: culling, far models, blobs, sorting and the world-space
/// copy of every triangle, with no GL at all.
void BM_GatherScene300Meshes(benchmark::State& state) {
    SetInfoEnabled(false);
    App app; // headless
    BuildScene(app, 300);
    RenderSettings settings;
    settings.shadowMode = static_cast<ShadowMode>(state.range(0));
    SceneDrawList list;
    GatherScene(Camera::main(), settings, list); // buffers reach their size
    for (auto _ : state) {
        GatherScene(Camera::main(), settings, list);
        benchmark::DoNotOptimize(list.opaque.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(list.opaque.triangleCount());
    state.counters["items"] = static_cast<double>(list.items.size());
}

} // namespace

BENCHMARK(BM_GatherScene300Meshes)->Arg(1)->Arg(2)->ArgName("shadows")->Unit(benchmark::kMicrosecond);

// shadows: 0 none, 1 blobs (the default look), 2 shadow map; kept: 1 draws off screen for screenshots.
// meshes 0 is the floor of the frame: track, ground, sky and present.
BENCHMARK(BM_Frame300LitMeshes)
    ->Args({300, 1, 0})
    ->Args({0, 1, 0})
    ->Args({300, 2, 0})
    ->Args({300, 0, 0})
    ->Args({300, 1, 1})
    ->ArgNames({"meshes", "shadows", "kept"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::FullOrSmoke(2.0, 0.01));
