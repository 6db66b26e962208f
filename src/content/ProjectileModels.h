#pragma once
// The fifteen projectiles, one per POOL_TYPE, and the look of the effects, built from our own meshes.
// Projectiles fly along +z, so their long axis lies on z with the tip at +z.
#include "core/GameTypes.h"
#include "platform/render/MeshBuilder.h"

/// The model of the projectile of `pool`, built once and shared.
engine::MeshHandle ProjectileModel(POOL_TYPE pool);
/// The same as a recipe, for renderers that make it only if drawn (see engine::MeshRenderer).
engine::MeshRecipe ProjectileModelRecipe(POOL_TYPE pool);
/// Bright tracers and bolts skip lighting so they glow.
bool ProjectileGlows(POOL_TYPE pool);
/// Display name of a projectile ("stone", "rocket").
const char* ProjectileName(POOL_TYPE pool);
