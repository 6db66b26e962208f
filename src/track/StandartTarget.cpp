/*
 * Hits wear down a value shown on the label until the target pays out and deactivates itself; a
 * stack that arrives before that sends the player back.
 */
#include "track/StandartTarget.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"
#include "player/MainPlayer.h"
#include "soldiers/CombatStats.h"
#include "track/ShootingTarget.h"

void StandartTarget::Start() {
    shooting::ShowValue(targetValueText, hitValue);
}

void StandartTarget::Hit(float val) {
    hitValue -= val;
    if (hitValue <= 0.0f) {
        // Drawn once and kept, so the amount paid and the amount the money animation receives are
        // the same.
        const int reward = shooting::BurstReward();
        CombatStats::Pay(static_cast<float>(reward));
        if (MainGameManager* gm = MainGameManager::Find()) gm->HitSound();
        EventManager::ShowMoneyAnim.Raise(static_cast<float>(reward));
        shooting::BurstPuff(transform().position());
        if (engine::Text* t = targetValueText.Get()) t->SetText("0");
        gameObject().SetActive(false);
    } else {
        engine::PlaySfx(hitSound);
        shooting::ShowValue(targetValueText, hitValue);
        shooting::Punch(transform());
    }
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
}

void StandartTarget::InTrig(SoliderStackResult& triggerResult) {
    (void)triggerResult;
    ++playerHit;
    // Contacts are counted whatever the value, so just the first can bounce the player, and not
    // once the value is used up.
    if (playerHit == 1 && hitValue > 0.0f) {
        if (MainGameManager* gm = MainGameManager::Find(); gm && gm->player) gm->player->HitWall();
    }
}
