// The attack phase: a booted headless game whose attacker fires a fast weapon so that more than 20
// projectiles fly at once, with and without a target taking every hit (sparks, the camera shake, the
// label). Reports the game work of one frame and the heap allocations per warm frame, malloc included
// (target 0).
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "soldiers/CombatStats.h"
#include "soldiers/PoolManager.h"
#include "soldiers/Solider.h"
#include "soldiers/SoliderStack.h"
#include "track/StandartTarget.h"

#include <benchmark/benchmark.h>
#include <memory>

#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"
#include "support/SeatAttacker.h"

namespace {

using bench::kFrame;
using Game = bench::HeadlessGame;

/// Boots level 0, seats a minigunner on the player as the merge table would, and stands it on the
/// start of the track shooting 15 rounds a second with the longest range.
std::unique_ptr<Game> Start(bool withTarget) {
    auto g = std::make_unique<Game>(7);
    SoliderStack& s = SeatAttacker(static_cast<int>(SOLIDER_TYPE::MINIGUN));
    MainPlayer& player = *MainGameManager::Get().player;
    player.swaypeController->speed = 0.0f;
    player.transform().SetPosition({0.0f, 0.7f, -6.0f});
    s.solider->fire->rate = 4.0f; // past the upgrade clamp on purpose: a crowd of rounds in the air
    s.solider->fire->range = 25.0f;
    s.solider->SetRateSpeed();
    if (withTarget) {
        engine::Resources::Placement at;
        at.parent = &MainGameManager::Get().level->transform();
        at.position = glm::vec3(-0.3f, 0.0f, 4.0f);
        auto* t = g->app->Service<engine::Resources>()
                      .Instantiate("StandartTarget", at)
                      ->GetComponent<StandartTarget>();
        t->hitValue = 1e9f;
    }
    return g;
}

int InFlight() {
    int n = 0;
    for (const PoolCell& cell : PoolManager::Get().poolCellList) {
        for (const auto& ref : cell.itemList)
            n += ref && ref->activeSelf();
    }
    return n;
}

void Run(benchmark::State& state, bool withTarget) {
    std::unique_ptr<Game> g = Start(withTarget);
    engine::App& app = *g->app;
    for (int i = 0; i < 300; ++i) // warm: pools, effects and lists at their working size
        app.Frame(kFrame);
    const uint64_t before = bench::AllocationCount();
    const int shotsBefore = CombatStats::shotsFired;
    int64_t frames = 0, flying = 0;
    for (auto _ : state) {
        app.Frame(kFrame);
        flying += InFlight();
        ++frames;
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / n;
    state.counters["in_flight"] = static_cast<double>(flying) / n;
    state.counters["shots_per_s"] = static_cast<double>(CombatStats::shotsFired - shotsBefore) / (n * kFrame);
}

void BM_AttackPhase(benchmark::State& state) {
    Run(state, false);
}
void BM_AttackPhaseHittingATarget(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_AttackPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AttackPhaseHittingATarget)->Unit(benchmark::kMicrosecond);

} // namespace
