#pragma once
// Templates of the fight after the merge table: the fifteen projectiles, the effects, fire gates,
// targets, walls and the sandbag; and the two pools that hand out projectiles and effects.
#include "platform/App.h"

namespace engine {
class GameObject;
}

/// Registers "Projectile0".."Projectile14", "FxPuff", "FxHit", "FxMoney", "FireRateGate",
/// "FireRangeGate", "StandartTarget", "JumpTarget", "GoldTarget", "Bricks", "Planks" and "SandWach".
void RegisterCombatTemplates(engine::App& app);
/// Adds the projectile pools (PoolManager) and the effect pools (ParticleManager) to `holder`.
void AddCombatPools(engine::GameObject& holder);
