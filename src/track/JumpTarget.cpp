/*
 * Each hit lowers a remaining value; while some is left the label and a punch show it, and at zero
 * or less the target pays out and deactivates itself.
 */
#include "track/JumpTarget.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"
#include "soldiers/CombatStats.h"
#include "track/ShootingTarget.h"

void JumpTarget::Start() {
    shooting::ShowValue(targetValueText, hitValue);
}

void JumpTarget::Hit(float val) {
    hitValue -= val;
    // Reaching exactly zero counts: a value of 10 hit by 4 shows 6, and another 6 bursts it.
    if (hitValue <= 0.0f) {
        if (MainGameManager* gm = MainGameManager::Find()) gm->HitSound();
        shooting::BurstPuff(transform().position());
        EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
        CombatStats::Pay(static_cast<float>(shooting::BurstReward()));
        if (engine::Text* t = targetValueText.Get()) t->SetText("0");
        gameObject().SetActive(false);
    } else {
        engine::PlaySfx(hitSound);
        shooting::ShowValue(targetValueText, hitValue);
        shooting::Punch(transform());
    }
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
}
