/*
 * Counts the world's objects, then walks the trees of the level, the pool copies and the stacks
 * made ahead to say how many belong to each. Trees counted here must not overlap, because
 * keptObjects subtracts their unsigned sizes from the live total.
 */
#include "app/dump/SceneCensus.h"

#include "core/Level.h"
#include "core/MainGameManager.h"
#include "finale/EndPlatformManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "soldiers/ParticleManager.h"
#include "soldiers/PoolManager.h"

namespace {

// Counts the node itself and everything below it: a root with two children, one of which has a
// child, gives 4.
size_t TreeSize(const engine::Transform& t) {
    size_t n = 1;
    for (const engine::Transform* c : t.children())
        n += TreeSize(*c);
    return n;
}

// pooledObjects grows by a copy's whole tree, but pooledBusy by one per copy: an active copy of
// three objects adds 3 and 1. Empty references are skipped.
template <class List> void CountCopies(const List& copies, SceneCensus& census) {
    for (const auto& ref : copies) {
        const engine::GameObject* o = ref.Get();
        if (!o) continue;
        census.pooledObjects += TreeSize(o->transform());
        if (o->activeSelf()) ++census.pooledBusy;
    }
}

} // namespace

SceneCensus TakeSceneCensus(const engine::World& world) {
    SceneCensus census;
    census.liveObjects = world.objectCount();
    if (MainGameManager* gm = MainGameManager::Find()) {
        if (Level* level = gm->level.Get()) {
            census.levelObjects = TreeSize(level->transform());
            if (EndPlatformManager* platform = level->endPlatformManager.Get())
                census.endRows = platform->rowCount();
        }
    }
    if (PoolManager* pools = PoolManager::Find()) {
        for (const PoolCell& cell : pools->poolCellList)
            CountCopies(cell.itemList, census);
    }
    if (MainGameManager* gm = MainGameManager::Find()) {
        // The stacks made ahead for the merge table: the pool is refilled to each level's own size.
        if (const engine::Transform* holder = gm->transform().Find("SoliderStackPool"))
            census.pooledObjects += TreeSize(*holder);
    }
    if (ParticleManager* effects = ParticleManager::Find()) {
        for (const PoolPreticele& pool : effects->poolPreticelesList)
            CountCopies(pool.fxList, census);
    }
    return census;
}
