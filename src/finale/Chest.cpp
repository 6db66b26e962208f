/*
 * Plays the sound and turns the lid at constant speed; with or without a lid, ComplateLevel is
 * raised kOpenTime seconds after OpenChest.
 */
#include "finale/Chest.h"

#include "core/EventManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tweens.h"

void Chest::OpenChest() {
    // Each call raises ComplateLevel again, so a chest is opened once; ChestStand ensures this
    // through reached_.
    opening_ = true;
    PlaySfx(openChestSound);
    engine::GameObject* lid = chestCover.Get();
    if (!lid) {
        // A model without a lid still ends the level on time.
        engine::Tweens::DelayedCall(kOpenTime, [] { EventManager::ComplateLevel.Raise(true); });
        return;
    }
    engine::Tweens::LocalRotate(lid->transform(), engine::EulerToQuat({-100.0f, 0.0f, 0.0f}), kOpenTime)
        .SetEase(engine::Ease::LINEAR)
        .OnComplete([] { EventManager::ComplateLevel.Raise(true); });
}
