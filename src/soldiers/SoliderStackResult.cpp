#include "soldiers/SoliderStackResult.h"

#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/Assert.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tweens.h"
#include "player/MainPlayer.h"
#include "soldiers/Solider.h"
#include "soldiers/SoliderStack.h"

#include <algorithm>
#include <vector>

namespace {
/// Weapon records made before the first level: pooled projectiles keep the record they last flew with,
/// so the records of a level or two ago stay held for a while, and a level's attackers arm while they
/// are. Enough for that up front means arming takes none from the heap: one for each of the 64 stacks
/// a roster holds, and one for the last attacker of each of the projectile pools (a pool's idle
/// copies may keep the record of any level before).
std::vector<std::shared_ptr<Fire>> MakeFireRecords() {
    constexpr size_t kRecords = 96;
    std::vector<std::shared_ptr<Fire>> records;
    records.reserve(2 * kRecords);
    for (size_t i = 0; i < kRecords; ++i)
        records.push_back(std::make_shared<Fire>());
    return records;
}
std::vector<std::shared_ptr<Fire>> gFireRecords = MakeFireRecords();

/// A weapon record as new: one made earlier that nothing holds any more (its soldier and every
/// projectile it fired are gone), else a new one.
std::shared_ptr<Fire> NewFire() {
    for (const std::shared_ptr<Fire>& r : gFireRecords) {
        if (r.use_count() == 1) {
            *r = Fire{};
            return r;
        }
    }
    gFireRecords.push_back(std::make_shared<Fire>());
    return gFireRecords.back();
}
} // namespace

void SoliderStackResult::Awake() {
    if (!soliderStack) soliderStack = gameObject().GetComponent<SoliderStack>();
}

void SoliderStackResult::CreateFire(int type) {
    addedFireRate = 0;
    addedFireRange = 0;
    fire = NewFire();
    fire->rate = SetFireRate();
    fire->range = SetFireRange();
    const std::vector<int>& power = MyGameDataManager::Get().generalData->powerValue;
    const bool inTable = type >= 0 && type < static_cast<int>(power.size());
    LR_ASSERT(inTable, "a weapon was asked for a tier outside the powerValue table; tiers are 0..14 "
                       "(ClampTier) and the loaded table is checked to cover them");
    fire->power = inTable ? power[static_cast<size_t>(type)] : 0;
    if (Solider* s = solider.Get()) s->Initalize(fire);
}

float SoliderStackResult::SetFireRate() {
    const float level = static_cast<float>(MyGameDataManager::Get().playerData->fireRateLevel);
    const float tier = soliderStack ? static_cast<float>(soliderStack->type) : 0.0f;
    return std::clamp(60.0f - 2.5f * level - 5.0f * tier - 1.5f * static_cast<float>(addedFireRate),
                      kFastestFireRate, 80.0f);
}

float SoliderStackResult::SetFireRange() {
    const float level = static_cast<float>(MyGameDataManager::Get().playerData->fireRangeLevel);
    const float tier = soliderStack ? static_cast<float>(soliderStack->type) : 0.0f;
    return std::clamp(9.0f + 0.25f * level + 0.75f * tier + 0.25f * static_cast<float>(addedFireRange), 5.0f,
                      kLongestFireRange);
}

void SoliderStackResult::AddFireRate(int value) {
    if (!fire) return; // gate points before the first attack are not kept
    // The running total is kept unclamped, so points beyond a limit still count against later ones
    // of the opposite sign.
    addedFireRate += value;
    fire->rate = SetFireRate();
    if (Solider* s = solider.Get()) s->SetRateSpeed();
}

void SoliderStackResult::AddFireRange(int value) {
    if (!fire) return;
    addedFireRange += value;
    fire->range = SetFireRange();
}

void SoliderStackResult::AddLevel(int adder) {
    if (SoliderStack* s = soliderStack.Get()) s->AddLevel(adder);
    if (MainPlayer* player = MainGameManager::FindPlayer()) player->StacksPowerValChange();
    PlaySfx(levelUpSound);
}

void SoliderStackResult::DecLevel(int adder) {
    if (SoliderStack* s = soliderStack.Get()) s->DecLevel(adder);
    if (MainPlayer* player = MainGameManager::FindPlayer()) player->StacksPowerValChange();
}

void SoliderStackResult::Jump() {
    Solider* s = solider.Get();
    if (!s) return;
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.Append(engine::Tweens::LocalMoveY(s->transform(), 1.3f, 1.6f));
    // Appended tweens run one after the other: 1.6 seconds for the rise and 0.5 for the drop, 2.1
    // in all.
    seq.Append(engine::Tweens::LocalMoveY(s->transform(), -0.7f, 0.5f));
    seq.SetEase(engine::Ease::LINEAR);
}

void SoliderStackResult::ObstacleHit() {
    if (SoliderStack* s = soliderStack.Get()) s->KnockOut();
}

void SoliderStackResult::EndArea() {
    if (Solider* s = solider.Get(); s && s->thrower) s->EndAreaLogin();
}

void SoliderStackResult::FallPlayer() {
    if (Solider* s = solider.Get()) s->FallPlayer();
}

void SoliderStackResult::ArrivalChest() {
    if (Solider* s = solider.Get()) s->HappyPlayer();
}
