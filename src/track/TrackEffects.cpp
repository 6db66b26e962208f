#include "track/TrackEffects.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "player/MainPlayer.h"

#include <string>

MainPlayer* TrackPlayer() {
    return MainGameManager::FindPlayer();
}

void SwitchOffVolume(engine::GameObject& object) {
    if (auto* volume = object.GetComponent<engine::BoxCollider>()) volume->SetEnabled(false);
}

void LightHaptic() {
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
}

int CheckedCount(int value, int least, int fallback, const engine::GameObject& object, const char* field) {
    if (value >= least) return value;
    engine::Warning("'" + object.name + "': " + field + " " + std::to_string(value) + " is below " +
                    std::to_string(least) + "; using " + std::to_string(fallback));
    return fallback;
}
