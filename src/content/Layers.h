#pragma once
// Physics layers of the game's content, and the masks built from them.
#include <cstdint>

namespace layers {
constexpr int GROUND = 6;      ///< track floors: what stacks stand on
constexpr int PLAYER = 7;      ///< the player's contact volume
constexpr int STACK = 8;       ///< soldier stacks, free or in the formation
constexpr int TRACK = 9;       ///< gates, boosters, obstacles, targets, the merge table
constexpr int PROJECTILE = 10; ///< projectiles in flight: they touch only the track's objects
constexpr int DEBRIS = 11;     ///< bricks and planks shed by walls: they land on the ground

constexpr uint32_t Mask(int layer) {
    return 1u << layer;
}
constexpr uint32_t GROUND_MASK = Mask(GROUND);
} // namespace layers
