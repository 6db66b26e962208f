#pragma once
// The soldier model inside a stack: arms the weapon, projectile pool, spawn point and animation of the
// stack's tier when the stack attacks, then shoots at the cadence of its weapon record. Firing tiers
// shoot from a timer in the per-frame step; throwing tiers shoot when their throwing animation reaches
// its release moment (the "Shoot" event). Falling or cheering ends the shooting for good.
#include "core/GameTypes.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "soldiers/Fire.h"

#include <memory>

namespace engine {
class GameObject;
class AudioSource;
} // namespace engine

class Solider : public engine::Component, public engine::IAnimationEvents {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // Release points of the six throwing tiers.
    ObjectRef stoneSpawnPos, axeSpawnPos, spearSpawnPos, thorSpawnPos, zeusSpawnPos, devilSpawnPos;
    /// Bow and crossbow models; each is also the spawn point of its tier.
    ObjectRef arrow, crossBow;
    /// Spawn points of the seven other firing tiers; switched off by Initalize.
    ObjectRef riffle, gun2, ak47, ajan, rocket, minigun, starwars;
    /// The weapon models of those seven tiers, switched on by StartAtack.
    ObjectRef riffleObj, gun2Obj, ak47Obj, ajanObj, rocketObj, miniGunObj, starwarsObj;
    /// Release point of throwing tiers once the stack has reached the end platform.
    ObjectRef generalSpawn;
    /// Played on every shot, chosen by StartAtack from the weapon family (may be empty).
    engine::Ref<engine::AudioSource> throwSound, gunSound, rocketSound, laserSound, magicSound;

    engine::Ref<engine::Animator> animator;
    /// The weapon record in use; shared with the stack's effect receiver and the projectiles.
    std::shared_ptr<Fire> fire;
    POOL_TYPE pooltype = POOL_TYPE::STONE;
    ObjectRef bulletSpawnPos;
    bool isFire = false;
    bool isAction = false;
    /// Seconds accumulated towards the next timed shot.
    float shootTimer = 0.0f;
    /// The current weapon is thrown (its shots come from the throwing animation).
    bool thrower = false;
    /// Seconds between timed shots: rate / 60.
    float shootBaseTime = 1.0f;

    /// Takes a new weapon record and disarms the soldier.
    void Initalize(std::shared_ptr<Fire> dataFire);
    /// Arms the weapon of tier `type`.
    void StartAtack(SOLIDER_TYPE type);
    /// Derives the cadence from fire->rate.
    void SetRateSpeed();
    /// Fires one projectile from the current pool at the spawn point.
    void Shoot();
    /// Throwing tiers release from generalSpawn from now on.
    void EndAreaLogin();
    /// Stops shooting and falls over.
    void FallPlayer();
    /// Stops shooting and cheers.
    void HappyPlayer();

    /// The throwing animation's release moment.
    void OnAnimationEvent(std::string_view name) override;

    /// Whether a tier throws its weapon rather than firing it.
    static bool IsThrowingTier(SOLIDER_TYPE type);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::AudioSource> shotSound_;
};
