#pragma once
// The scene's live objects sorted by who keeps them, so that a long run can tell a leak from growth
// the game means to have: the level's own tree is rebuilt from its template at every load (its end
// platform sized by the chests opened, which stops mattering after the eighth), the pools keep the
// copies of their busiest moment, and everything else (player, overlay, camera, managers) must stay
// exactly as it is.
#include "platform/World.h"

#include <cstddef>

struct SceneCensus {
    size_t liveObjects = 0;
    /// The loaded level's tree, its root included (0 before the first load).
    size_t levelObjects = 0;
    /// The trees of the projectile and effect pools' copies and of the stacks made ahead (their holder
    /// included), which each load refills to that level's own count.
    size_t pooledObjects = 0;
    /// Pool copies switched on (in flight or showing); one left on for good would be lost to its pool.
    size_t pooledBusy = 0;
    /// Rows of blocks the end platform was built with; -1 for a level without one.
    int endRows = -1;

    /// Whatever belongs to neither the level nor a pool.
    size_t keptObjects() const { return liveObjects - levelObjects - pooledObjects; }
};

SceneCensus TakeSceneCensus(const engine::World& world);
