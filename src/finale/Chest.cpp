#include "finale/Chest.h"

#include "core/EventManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "ui/RewardBurst.h"

void Chest::OpenChest() {
    opening_ = true;
    PlaySfx(openChestSound);
    // Once the lid is well up, the treasure bursts out towards the counters, landing as it is paid.
    engine::Ref<Chest> self(this);
    engine::Tweens::DelayedCall(kBurstDelay, [self] {
        Chest* c = self.Get();
        RewardBurst* burst = RewardBurst::Find();
        const engine::Camera* camera = engine::Camera::main();
        if (!c || !burst || !camera) return;
        const glm::vec3 at =
            camera->WorldToScreenPoint(c->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f));
        if (at.z > 0.0f) burst->Burst(glm::vec2(at), kBurstCoins, kBurstGems, kOpenTime - kBurstDelay);
    });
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
