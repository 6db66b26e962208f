#pragma once
// Bullet frees and makes small blocks all the time while bodies move (its broadphase trees keep one
// spare node each, and a volume that comes to rest or starts moving moves between trees), so a game
// whose scene does not change still reaches the C allocator every few steps. Routing Bullet's
// allocations through recycled blocks of a few size classes keeps a warm physics step off the heap:
// blocks are kept for reuse, never returned, so the memory held is Bullet's busiest moment.
#include <cstddef>
#include <cstdint>

namespace engine::physics {

/// Routes Bullet's allocations through the recycled blocks; done once, before Bullet allocates.
/// Under AddressSanitizer it does nothing, so ASan keeps checking Bullet's memory.
void InstallBulletMemory();

/// Tops up the recycled blocks of each size to what a level's busiest moment takes beyond what its
/// load left, so the first burst of pieces in a run finds them ready. Called once a level has loaded.
void KeepSpareBulletBlocks();

/// Blocks made from the C allocator for Bullet so far (recycled blocks not counted), for tests.
uint64_t BulletMemoryFreshBlocks();

} // namespace engine::physics
