/*
 * Pays money for each hit whatever its power, and sends the target upwards when a stack runs into
 * it. Hit leaves the target standing; InTrig deactivates it once the rise has finished.
 */
#include "track/GoldTarget.h"

#include "core/EventManager.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tweens.h"
#include "soldiers/CombatStats.h"
#include "track/ShootingTarget.h"

namespace {
constexpr float kKnockHeight = 10.0f;
constexpr float kKnockTime = 0.6f;
} // namespace

void GoldTarget::Hit(float val) {
    (void)val;
    CombatStats::Pay(static_cast<float>(shooting::GoldReward()));
    shooting::Punch(transform());
    PlaySfx(hitSound);
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
    // Drawn once and kept, so the amount shown equals the amount paid here. Draws of 4 and 6 pay
    // 10 and show 6.
    const int shown = shooting::GoldReward();
    CombatStats::Pay(static_cast<float>(shown));
    EventManager::ShowMoneyAnim.Raise(static_cast<float>(shown));
}

void GoldTarget::InTrig(SoliderStackResult& triggerResult) {
    (void)triggerResult;
    // The tween may outlive the target, so the callback holds a Ref and checks it.
    engine::Ref<engine::GameObject> self(&gameObject());
    engine::Tweens::MoveY(transform(), kKnockHeight, kKnockTime).SetRelative().OnComplete([self] {
        if (engine::GameObject* o = self.Get()) o->SetActive(false);
    });
}
