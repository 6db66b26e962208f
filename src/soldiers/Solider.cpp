/*
 * Turns a tier number into a working weapon and launches pooled projectiles from it. A table row
 * supplies the spawn point, model, pool, animation flag and sound, which arming copies into the
 * soldier's current state. Two paths then lead to the same shot routine: the frame timer, gated by
 * isFire, and the animation event, gated only by isAction. A new weapon record has to be taken
 * before arming, because taking it hides the weapon objects and clears isFire.
 */
#include "soldiers/Solider.h"

#include "core/GameStatus.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "soldiers/BaseBullet.h"
#include "soldiers/CombatStats.h"
#include "soldiers/PoolManager.h"

namespace {

constexpr int kThrowLayer = 1;

void SetActive(const Solider::ObjectRef& o, bool active) {
    if (engine::GameObject* g = o.Get()) g->SetActive(active);
}

/// What arming a tier sets up; mirrors the weapon table of the game design.
struct Armament {
    // Member pointers let one constant table serve every soldier; StartAtack resolves them against
    // its own instance.
    Solider::ObjectRef Solider::*spawn;
    Solider::ObjectRef Solider::*shown; // nullptr: nothing shown (thrown weapons)
    POOL_TYPE pool;
    const char* animation;
    engine::Ref<engine::AudioSource> Solider::*sound;
};

// Indexed by the numeric tier, so the rows must stay in SOLIDER_TYPE order.
const Armament kArmaments[kTierCount] = {
    {&Solider::stoneSpawnPos, nullptr, POOL_TYPE::STONE, "throw", &Solider::throwSound},
    {&Solider::axeSpawnPos, nullptr, POOL_TYPE::AXE, "throw", &Solider::throwSound},
    {&Solider::arrow, &Solider::arrow, POOL_TYPE::ARROW, "fire", &Solider::throwSound},
    {&Solider::spearSpawnPos, nullptr, POOL_TYPE::SPEAR, "throw", &Solider::throwSound},
    {&Solider::crossBow, &Solider::crossBow, POOL_TYPE::CROSSBOW, "fire", &Solider::throwSound},
    {&Solider::riffle, &Solider::riffleObj, POOL_TYPE::RIFFLE, "fire", &Solider::gunSound},
    {&Solider::gun2, &Solider::gun2Obj, POOL_TYPE::GUN2, "fire", &Solider::gunSound},
    {&Solider::ak47, &Solider::ak47Obj, POOL_TYPE::AK47, "fire", &Solider::gunSound},
    {&Solider::ajan, &Solider::ajanObj, POOL_TYPE::AJAN, "fire", &Solider::gunSound},
    {&Solider::rocket, &Solider::rocketObj, POOL_TYPE::ROCKET, "rpg", &Solider::rocketSound},
    {&Solider::minigun, &Solider::miniGunObj, POOL_TYPE::MINIGUN, "minigun", &Solider::gunSound},
    {&Solider::starwars, &Solider::starwarsObj, POOL_TYPE::STARWARS, "pistol", &Solider::laserSound},
    {&Solider::thorSpawnPos, nullptr, POOL_TYPE::THOR, "throw", &Solider::magicSound},
    {&Solider::zeusSpawnPos, nullptr, POOL_TYPE::ZEUS, "throw", &Solider::magicSound},
    {&Solider::devilSpawnPos, nullptr, POOL_TYPE::DEVIL, "throw", &Solider::magicSound},
};

} // namespace

void Solider::Awake() {
    if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

// Must agree with kArmaments: a thrown tier missing here would be armed as a timer-fired one.
bool Solider::IsThrowingTier(SOLIDER_TYPE type) {
    switch (type) {
    case SOLIDER_TYPE::STONE:
    case SOLIDER_TYPE::AXE:
    case SOLIDER_TYPE::SPEAR:
    case SOLIDER_TYPE::THOR:
    case SOLIDER_TYPE::ZEUS:
    case SOLIDER_TYPE::DEVIL:
        return true;
    default:
        return false;
    }
}

void Solider::Initalize(std::shared_ptr<Fire> dataFire) {
    fire = std::move(dataFire);
    if (engine::Animator* a = animator.Get()) a->SetLayerWeight(kThrowLayer, 0.0f);
    isFire = false;
    // The bow and crossbow are model and spawn point in one, so StartAtack shows them again; the
    // other seven only lend their position and stay off.
    for (const ObjectRef* o : {&arrow, &crossBow, &riffle, &gun2, &ak47, &ajan, &rocket, &minigun, &starwars})
        SetActive(*o, false);
    // Still uses the previous tier's thrower flag; SoliderStack::StartAtack calls this again once
    // the new tier is armed.
    SetRateSpeed();
}

void Solider::StartAtack(SOLIDER_TYPE type) {
    isAction = true;
    const int t = static_cast<int>(type);
    if (t >= 0 && t < kTierCount) {
        const Armament& arm = kArmaments[t];
        thrower = IsThrowingTier(type);
        bulletSpawnPos = this->*arm.spawn;
        if (arm.shown) SetActive(this->*arm.shown, true);
        pooltype = arm.pool;
        shotSound_ = this->*arm.sound;
        if (engine::Animator* a = animator.Get()) {
            a->SetBool(arm.animation, true);
            if (thrower) a->SetLayerWeight(kThrowLayer, 1.0f);
        }
        // Throwers leave the timer off, otherwise they would shoot on both the timer and the
        // release event.
        if (!thrower) isFire = true;
    }
    // The first timed shot comes one full interval after arming.
    shootTimer = 0.0f;
}

// A higher rate means slower shooting: rate 30 gives 0.5 s between timed shots, or a throwSpeed of
// 2. SoliderStackResult clamps the rate to 10..80, which keeps the division away from zero.
void Solider::SetRateSpeed() {
    if (!fire) return;
    if (thrower) {
        if (engine::Animator* a = animator.Get()) a->SetFloat("throwSpeed", 60.0f / fire->rate);
    }
    shootBaseTime = fire->rate / 60.0f;
}

void Solider::Update() {
    if (GameStatus::GamePause() || !isFire) return;
    shootTimer += engine::DeltaTime();
    if (shootTimer >= shootBaseTime) {
        Shoot();
        // Restarting from zero drops the overshoot, so a long frame gives one shot and no burst:
        // at 0.1 s frames, a 0.25 s interval fires every 0.3 s.
        shootTimer = 0.0f;
    }
}

void Solider::Shoot() {
    // Checked here as well as in Update, since animation events arrive without passing through
    // Update.
    if (GameStatus::GamePause() || !isAction) return;
    PoolManager* pools = PoolManager::Find();
    engine::GameObject* spawn = bulletSpawnPos.Get();
    if (!pools || !spawn) return;
    engine::GameObject* shot = pools->GetPoolItem(pooltype);
    if (!shot) return;
    // The spawn point rides on the animated rig; a run that draws nothing poses it only when asked.
    if (engine::Animator* a = animator.Get()) a->EnsurePosed();
    shot->transform().SetPosition(spawn->transform().position());
    // Identity rotation keeps the animated hand or muzzle from tilting the projectile.
    shot->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* bullet = shot->GetComponent<BaseBullet>()) bullet->Shoot(fire);
    ++CombatStats::shotsFired;
    engine::PlaySfx(shotSound_);
    // Firing tiers kick with each shot; throwers already move in time with their throws.
    if (!thrower) {
        if (engine::Animator* a = animator.Get()) a->SetTrigger("shot");
    }
}

void Solider::OnAnimationEvent(std::string_view name) {
    if (name == "Shoot") Shoot();
}

void Solider::EndAreaLogin() {
    // Lasts until the next StartAtack, which restores the tier's own point.
    if (thrower) bulletSpawnPos = generalSpawn;
}

void Solider::FallPlayer() {
    isFire = false;
    // Clearing isFire stops only the timer; this also blocks a release event from a throw already
    // under way.
    isAction = false;
    if (engine::Animator* a = animator.Get()) {
        a->SetLayerWeight(kThrowLayer, 0.0f);
        a->SetTrigger("fall");
    }
}

void Solider::HappyPlayer() {
    isFire = false;
    isAction = false;
    if (engine::Animator* a = animator.Get()) {
        a->SetLayerWeight(kThrowLayer, 0.0f);
        a->SetTrigger("happy");
    }
}
