#pragma once
// Small enumerations shared across the game.

/// Soldier tier. Tier arithmetic saturates at DEVIL and does not go below STONE.
enum class SOLIDER_TYPE : int {
    STONE = 0,
    AXE = 1,
    ARROW = 2,
    SPEAR = 3,
    CROSSBOW = 4,
    GUN = 5,
    GUN2 = 6,
    GUNAK = 7,
    AGENT = 8,
    ROCKET = 9,
    MINIGUN = 10,
    STARWARS = 11,
    THOR = 12,
    ZEUS = 13,
    DEVIL = 14,
};
constexpr int kTierCount = 15;
constexpr int kHighestTier = 14;

/// `tier` moved by `steps`, kept within STONE..DEVIL.
constexpr SOLIDER_TYPE ShiftTier(SOLIDER_TYPE tier, int steps) {
    int t = static_cast<int>(tier) + steps;
    t = t < 0 ? 0 : (t > kHighestTier ? kHighestTier : t);
    return static_cast<SOLIDER_TYPE>(t);
}
constexpr SOLIDER_TYPE ClampTier(int tier) {
    return ShiftTier(SOLIDER_TYPE::STONE, tier);
}

/// Projectile pools. ARROW and SPEAR stand in the opposite order from SOLIDER_TYPE.
enum class POOL_TYPE : int {
    STONE = 0,
    AXE = 1,
    SPEAR = 2,
    ARROW = 3,
    CROSSBOW = 4,
    RIFFLE = 5,
    GUN2 = 6,
    AK47 = 7,
    AJAN = 8,
    ROCKET = 9,
    MINIGUN = 10,
    STARWARS = 11,
    THOR = 12,
    ZEUS = 13,
    DEVIL = 14,
};

/// Particle effect pools.
/// MONEY: the coins a burst target throws, shown beside its puff.
enum class PoolItems : int { PUFF = 0, HIT = 1, MONEY = 2 };

/// Strength of a haptic, the payload of the Vibrate event.
enum class HAPTIC_TYPE : int { LIGHT_IMPACT = 0, MID_IMPACT = 1, HEAVY = 2 };

/// Idle motion of a free stack.
enum class MoveType : int { NONE = 0, RL = 1, FB = 2 };
