/*
 * Wears a strength down hit by hit, showing what is left as a fraction on the bar, and turns the
 * player back on first contact.
 */
#include "track/SandWach.h"

#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/render/DeformableMeshRenderer.h"
#include "player/MainPlayer.h"
#include "soldiers/CombatStats.h"
#include "track/HealtBar.h"
#include "track/ShootingTarget.h"

#include <algorithm>

void SandWach::Hit(float val) {
    powerValue -= val;
    hitVal += val;
    if (engine::DeformableMeshRenderer* m = meshRenderer.Get())
        m->SetBlendShapeWeight(0, std::clamp(val, 0.0f, 100.0f));
    // A sandbag placed with no strength would divide by zero; it reads as empty.
    if (HealtBar* bar = healtBar.Get()) bar->SetFill(startVal > 0.0f ? powerValue / startVal : 0.0f);
    // Strictly below zero: 50 hit by exactly 50 empties the bar, yet the bag stands until a
    // further hit.
    if (powerValue < 0.0f) {
        CombatStats::Pay(static_cast<float>(shooting::BurstReward()));
        gameObject().SetActive(false);
    }
}

void SandWach::InTrig(TriggerResult* triggerResult) {
    (void)triggerResult;
    ++playerHit;
    // The count keeps rising, so later contacts pass without a bounce.
    if (playerHit == 1) {
        if (MainGameManager* gm = MainGameManager::Find(); gm && gm->player) gm->player->HitWall();
    }
}
