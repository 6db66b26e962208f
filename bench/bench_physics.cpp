// Physics step and ray costs on a level-sized scene: 400 kinematic trigger volumes moving down the
// track (the soldiers of ten stacks), 200 dynamic bricks being kicked about on a triangle-mesh floor,
// and a row of trigger gates. Bullet runs one step per iteration, contacts included.
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "support/AllocationCounter.h"

using namespace engine;

// Counts the engine's own heap allocations (Bullet allocates through malloc and is not counted).

namespace {

constexpr int GROUND = 6;
constexpr int SOLDIERS = 7;
constexpr int DEBRIS = 8;
constexpr int GATES = 9;
constexpr int SOLDIER_COUNT = 400;
constexpr int BRICK_COUNT = 200;

size_t gCalls = 0;

class CountContacts : public Component {
public:
    void OnContactBegin(Collider&) override { ++gCalls; }
    void OnContactEnd(Collider&) override { ++gCalls; }
};

struct Level {
    std::unique_ptr<App> app;
    PhysicsWorld* physics = nullptr;
    std::vector<GameObject*> soldiers;
    std::vector<Rigidbody*> bricks;
    std::vector<glm::vec3> brickHomes;
    int frame = 0;

    Level() {
        SetInfoEnabled(false);
        app = std::make_unique<App>();
        physics = &app->Service<PhysicsWorld>();
        World& world = app->world();
        // Debris does not trigger soldiers (as the game's matrix would have it); the rest all meet.
        physics->SetLayerCollision(SOLDIERS, GROUND, false);
        physics->SetLayerCollision(GATES, GROUND, false);

        // Floor: 20 m x 200 m of 2 m quads, 2000 triangles.
        GameObject* floor = world.CreateObject("floor");
        floor->layer = GROUND;
        std::vector<glm::vec3> vertices;
        std::vector<int> indices;
        const int nx = 10, nz = 100;
        for (int z = 0; z <= nz; ++z) {
            for (int x = 0; x <= nx; ++x)
                vertices.push_back({-10.0f + 2.0f * x, 0.0f, -20.0f + 2.0f * z});
        }
        for (int z = 0; z < nz; ++z) {
            for (int x = 0; x < nx; ++x) {
                const int a = z * (nx + 1) + x, b = a + 1, c = a + nx + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        }
        floor->AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(indices));

        for (int g = 0; g < 20; ++g) {
            GameObject* gate = world.CreateObject("gate");
            gate->layer = GATES;
            gate->transform().SetPosition({g % 2 ? 3.0f : -3.0f, 1.0f, 10.0f + 8.0f * static_cast<float>(g)});
            auto& box = gate->AddComponent<BoxCollider>();
            box.size = {5, 2, 0.4f};
            box.isTrigger = true;
            gate->AddComponent<CountContacts>();
        }

        for (int i = 0; i < BRICK_COUNT; ++i) {
            GameObject* brick = world.CreateObject("brick");
            brick->layer = DEBRIS;
            brickHomes.push_back({-8.0f + static_cast<float>(i % 16),
                                  0.13f + 0.26f * static_cast<float>((i / 16) % 2),
                                  5.0f + 6.0f * static_cast<float>(i / 32)});
            brick->transform().SetPosition(brickHomes.back());
            brick->AddComponent<BoxCollider>().size = {0.5f, 0.25f, 1.0f};
            auto& body = brick->AddComponent<Rigidbody>();
            body.mass = 0.3f;
            brick->AddComponent<CountContacts>();
            bricks.push_back(&body);
        }

        // Ten stacks of 40 soldiers, 0.5 m apart with 0.3 m radii: each touches its neighbours.
        for (int i = 0; i < SOLDIER_COUNT; ++i) {
            GameObject* s = world.CreateObject("soldier");
            s->layer = SOLDIERS;
            const int stack = i / 40, slot = i % 40;
            s->transform().SetPosition(
                {-7.0f + 1.5f * static_cast<float>(stack) + 0.5f * static_cast<float>(slot % 3), 0.5f,
                 static_cast<float>(stack) * 3.0f + 0.5f * static_cast<float>(slot / 3)});
            auto& sphere = s->AddComponent<SphereCollider>();
            sphere.radius = 0.3f;
            sphere.isTrigger = true;
            s->AddComponent<Rigidbody>().isKinematic = true;
            s->AddComponent<CountContacts>();
            soldiers.push_back(s);
        }
        for (int i = 0; i < 100; ++i)
            Advance(); // settle the bricks and warm every list
    }

    /// One fixed step: soldiers move, a few bricks get kicked, physics steps and dispatches.
    void Advance() {
        ++frame;
        const float t = static_cast<float>(frame) * 0.02f;
        for (size_t i = 0; i < soldiers.size(); ++i) {
            Transform& tr = soldiers[i]->transform();
            glm::vec3 p = tr.position();
            p.z += 0.12f;
            if (p.z > 170.0f) p.z -= 170.0f;
            p.x += 0.02f * std::sin(t * 3.0f + static_cast<float>(i));
            tr.SetPosition(p);
        }
        // Bricks kicked off the floor come back, as the game recycles its debris.
        for (size_t i = 0; i < bricks.size(); ++i) {
            Transform& tr = bricks[i]->transform();
            if (tr.position().y < -5.0f) {
                tr.SetPosition(brickHomes[i] + glm::vec3(0, 1, 0));
                bricks[i]->SetVelocity(glm::vec3(0.0f));
            }
        }
        for (int k = 0; k < 10; ++k) {
            Rigidbody* b = bricks[static_cast<size_t>((frame * 10 + k) % BRICK_COUNT)];
            b->AddForce({0.0f, 1.2f, 0.3f}, ForceMode::IMPULSE);
        }
        physics->Step(0.02f);
    }
};

Level& SharedLevel() {
    static Level level;
    return level;
}

void BM_PhysicsStep(benchmark::State& state) {
    Level& level = SharedLevel();
    gCalls = 0;
    size_t steps = 0;
    const size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        level.Advance();
        ++steps;
    }
    state.counters["allocs/step"] =
        static_cast<double>(bench::AllocationCount() - allocationsBefore) / static_cast<double>(steps);
    state.counters["contacts"] = static_cast<double>(level.physics->contactCount());
    state.counters["calls/step"] = static_cast<double>(gCalls) / static_cast<double>(steps);
    state.counters["colliders"] = static_cast<double>(level.physics->colliderCount());
    state.counters["bodies"] = static_cast<double>(level.physics->bodyCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

/// 200 rays down from soldiers' heads to the ground, as stacks follow the floor.
void BM_GroundRays(benchmark::State& state) {
    Level& level = SharedLevel();
    const uint32_t mask = state.range(0) ? PhysicsWorld::ALL_LAYERS : (1u << GROUND);
    const bool hitTriggers = state.range(0) != 0;
    size_t hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const glm::vec3 origin =
                level.soldiers[static_cast<size_t>(i * 2)]->transform().position() + glm::vec3(0, 1, 0);
            RaycastHit hit;
            hits += level.physics->Raycast(origin, {0, -1, 0}, 3.0f, mask, hit, hitTriggers);
        }
    }
    state.counters["hits/batch"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GroundRays)->Arg(0)->Arg(1)->ArgName("allLayers")->Unit(benchmark::kMicrosecond);

} // namespace
