/*
 * Shows short effects from reusable copies, one pool per effect kind. A level load tops the pools
 * up through Warm; SetParticle then switches on an idle copy, or makes one if none is free, and a
 * delayed routine switches it off again. The copy's own active flag is the sole record of whether
 * it is busy.
 */
#include "soldiers/ParticleManager.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/tween/Routines.h"

#include <algorithm>

void ParticleManager::OnEnable() {
    EventManager::LevelLoaded.Attach<&ParticleManager::LevelLoadedFunc>(this);
}

void ParticleManager::OnDisable() {
    EventManager::LevelLoaded.Detach<&ParticleManager::LevelLoadedFunc>(this);
}

// An index outside the list falls back to the first pool, so with 2 pools a value of 5 gives pool
// 0; null means there are no pools.
PoolPreticele* ParticleManager::GetPoolParticle(PoolItems items) {
    if (poolPreticelesList.empty()) return nullptr;
    const int i = static_cast<int>(items);
    return &poolPreticelesList[i >= 0 && i < static_cast<int>(poolPreticelesList.size())
                                   ? static_cast<size_t>(i)
                                   : 0];
}

engine::GameObject* ParticleManager::MakeCopy(PoolPreticele& pool, const glm::vec3& pos) {
    engine::Resources::Placement at;
    at.parent = &transform();
    at.position = pos;
    engine::GameObject* copy =
        engine::App::Get().Service<engine::Resources>().Instantiate(pool.fxPrefabs, at);
    if (copy) pool.fxList.emplace_back(copy);
    return copy;
}

void ParticleManager::SetParticle(PoolItems items, const glm::vec3& pos) {
    // Counted before the lookup, so requests that end up showing nothing are included.
    ++requestCount_;
    PoolPreticele* pool = GetPoolParticle(items);
    if (!pool) return;
    for (const auto& ref : pool->fxList) {
        engine::GameObject* o = ref.Get();
        if (o && !o->activeSelf()) {
            // Moved before it is switched on, since switching on starts the effect.
            o->transform().SetPosition(pos);
            o->SetActive(true);
            DelayVisiable(*o, pool->fxLifeTime);
            return;
        }
    }
    // A fresh copy starts as its template is stored: switched on.
    if (engine::GameObject* copy = MakeCopy(*pool, pos)) DelayVisiable(*copy, kFreshCopyLifeTime);
}

void ParticleManager::DelayVisiable(engine::GameObject& obj, float time) {
    // The routine holds a Ref and checks it when the time is up, in case the copy has gone by
    // then.
    engine::StartRoutine(*this, time, [target = engine::Ref<engine::GameObject>(&obj)] {
        if (engine::GameObject* o = target.Get()) o->SetActive(false);
    });
}

int ParticleManager::WarmCount(PoolItems items) const {
    // Every stack the level fields can be knocked out by one row of obstacles, each with its puff,
    // within a puff's lifetime; a few more copies than that never have to be made mid-run.
    if (items == PoolItems::PUFF && MainGameManager::Find())
        return std::max(warmCount, MainGameManager::Get().StacksTheLevelCanField());
    return warmCount;
}

void ParticleManager::Warm() {
    for (size_t i = 0; i < poolPreticelesList.size(); ++i) {
        PoolPreticele& pool = poolPreticelesList[i];
        const int want = WarmCount(static_cast<PoolItems>(i));
        while (static_cast<int>(pool.fxList.size()) < want) {
            engine::GameObject* copy = MakeCopy(pool, transform().position());
            // A failed copy adds nothing to the list, so without this break the loop would never
            // end.
            if (!copy) break;
            copy->SetActive(false);
        }
    }
}
