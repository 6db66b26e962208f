// Particle facility figures: one frame's simulation and draw-list build for a level's worth of
// decoration (24 torches of flame and sparks, smoke puffs, a rocket trail), and the heap allocations
// per warm frame, malloc included (target 0).
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/fx/Particles.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Holds what changes between frames: the puffs to burst, the trail to move, and `t`, the simulated
// seconds. Torch ids are not kept, since nothing touches those emitters after `Build`.
struct Scene {
    std::vector<ParticleEmitterId> puffs;
    ParticleEmitterId trail;
    float t = 0.0f;
};

Scene Build(Particles& fx) {
    Scene s;
    ParticleEmitterDef flame;
    flame.space = ParticleSpace::LOCAL;
    flame.rate = 40.0f;
    // At 40 particles a second living 0.4 to 0.7 s, each flame settles at roughly 16 to 28 live
    // particles.
    flame.lifetimeMin = 0.4f;
    flame.lifetimeMax = 0.7f;
    flame.acceleration = {0, 2, 0};
    // Copied after the flame is set up, so sparks share its local space, lifetimes and upward
    // acceleration.
    ParticleEmitterDef sparks = flame;
    sparks.rate = 8.0f;
    sparks.stretch = 0.03f;
    for (int i = 0; i < 24; ++i) {
        const glm::mat4 at = glm::translate(glm::mat4(1.0f), glm::vec3(i % 2 ? 3.5f : -3.5f, 1.0f, 6.0f * i));
        for (const ParticleEmitterDef* d : {&flame, &sparks}) {
            const ParticleEmitterId id = fx.CreateEmitter(*d);
            fx.SetEmitterTransform(id, at);
            fx.SetEmitting(id, true);
        }
    }
    ParticleEmitterDef smoke;
    smoke.blend = ParticleBlend::ALPHA;
    smoke.maxParticles = 32;
    smoke.velocityRandom = {1, 0.5f, 1};
    for (int i = 0; i < 6; ++i) {
        s.puffs.push_back(fx.CreateEmitter(smoke));
        fx.SetEmitterTransform(s.puffs.back(), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 20.0f * i)));
    }
    ParticleEmitterDef trail = smoke;
    trail.maxParticles = 256;
    // The trail moves about 20 units a second, so this asks for some 120 particles a second, or 2
    // a frame.
    trail.ratePerMeter = 6.0f;
    s.trail = fx.CreateEmitter(trail);
    fx.SetEmitting(s.trail, true);
    return s;
}

void Frame(Particles& fx, Scene& s, ParticleDrawList& list, int frame) {
    s.t += kFrame;
    // The path wraps every 6 s of simulated time, jumping from z near 120 back to 0.
    fx.SetEmitterTransform(
        s.trail,
        glm::translate(glm::mat4(1.0f), glm::vec3(std::sin(s.t), 2.0f, std::fmod(s.t * 20.0f, 120.0f))));
    // Puffs take turns: frame 40 bursts puff 2, and with six puffs each fires again after 120
    // frames.
    if (frame % 20 == 0) fx.Burst(s.puffs[static_cast<size_t>(frame / 20) % s.puffs.size()], 24);
    fx.Step(kFrame);
    fx.BuildDrawList({0, 5, -6}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, list);
}

void BM_ParticleFrame(benchmark::State& state) {
    SetInfoEnabled(false);
    App app;
    Particles& fx = app.Service<Particles>();
    Scene s = Build(fx);
    ParticleDrawList list;
    int frame = 0;
    // These 10 simulated seconds cover five rounds of puffs and one trail wrap; `frame` then runs
    // on, keeping the burst rhythm unbroken.
    for (; frame < 600; ++frame) // warm: every pool and list at its working size
        Frame(fx, s, list, frame);
    const uint64_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        Frame(fx, s, list, frame++);
        benchmark::DoNotOptimize(list.vertices.data());
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(std::max<int64_t>(frames, 1));
    // A snapshot after the last frame, not an average.
    state.counters["particles"] = fx.liveParticles();
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
