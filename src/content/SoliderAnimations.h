#pragma once
// The soldier's animation controller set-up: procedural clips on the soldier's rig for each weapon
// family (a throw with its release event, a kick per shot for rifles, rockets, the minigun and
// pistols), a fall and a cheer, wired to the parameters "throw", "fire", "rpg", "minigun", "pistol",
// "throwSpeed", "fall" and "happy" (and "shot", set by each timed shot).
namespace engine {
class Animator;
}

/// Names of the muzzle-flash objects the shot clips flash, under "Rig/<weapon>Obj/Flash".
extern const char* const kMuzzleFlashPaths[];
extern const int kMuzzleFlashCount;

/// Adds the soldier's states and clips to `animator` (whose object has the child "Rig").
void SetUpSoliderAnimator(engine::Animator& animator);
