/*
 * Stateless helpers through which track objects reach the player, the haptic event and their own
 * trigger volume.
 */
#include "track/TrackEffects.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "player/MainPlayer.h"

MainPlayer* TrackPlayer() {
    return MainGameManager::FindPlayer();
}

void SwitchOffVolume(engine::GameObject& object) {
    // An object without a box collider is left as it is.
    if (auto* volume = object.GetComponent<engine::BoxCollider>()) volume->SetEnabled(false);
}

void LightHaptic() {
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
}
