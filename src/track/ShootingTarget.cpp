/*
 * Free functions that hold no state of their own: reward draws from the app's random source, and
 * the label, scale and particle feedback of a hit.
 */
#include "track/ShootingTarget.h"

#include "core/Converter.h"
#include "platform/App.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "soldiers/ParticleManager.h"

namespace shooting {

int BurstReward() {
    return engine::App::Get().random().Range(40, 61);
}

int GoldReward() {
    return engine::App::Get().random().Range(4, 7);
}

void Punch(engine::Transform& target) {
    // Two yoyo loops are one trip out and one back, so the target ends at its starting scale.
    engine::Tweens::Scale(target, glm::vec3(1.1f), 0.2f)
        .SetEase(engine::Ease::IN_BACK)
        .SetLoops(2, engine::LoopType::YOYO);
}

void ShowValue(const engine::Ref<engine::Text>& label, float value) {
    if (engine::Text* t = label.Get()) t->SetText(Converter::ToValue(value));
}

void BurstPuff(const glm::vec3& position) {
    if (ParticleManager* fx = ParticleManager::Find())
        fx->SetParticle(PoolItems::PUFF, position + glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace shooting
