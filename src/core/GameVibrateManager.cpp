/*
 * Turns Vibrate events into device haptics while the component is enabled, provided the player's
 * vibration setting is on.
 */
#include "core/GameVibrateManager.h"

#include "core/EventManager.h"
#include "core/MyGameDataManager.h"
#include "platform/haptics/Haptics.h"

void GameVibrateManager::OnEnable() {
    EventManager::Vibrate.Attach<&GameVibrateManager::Vibrate>(this);
}

void GameVibrateManager::OnDisable() {
    EventManager::Vibrate.Detach<&GameVibrateManager::Vibrate>(this);
}

void GameVibrateManager::Vibrate(HAPTIC_TYPE type) {
    MyGameDataManager* data = MyGameDataManager::Find();
    // Missing save data counts as vibration off.
    if (!data || !data->mainData || !data->mainData->vibration) return;
    // LIGHT is the starting value, so LIGHT_IMPACT and any type not tested below play as a light
    // impact.
    engine::HapticImpact impact = engine::HapticImpact::LIGHT;
    if (type == HAPTIC_TYPE::HEAVY)
        impact = engine::HapticImpact::HEAVY;
    else if (type == HAPTIC_TYPE::MID_IMPACT)
        impact = engine::HapticImpact::MEDIUM;
    // Impacts only: a device without impact haptics feels nothing rather than a plain buzz.
    engine::Haptics::Play(impact);
}
