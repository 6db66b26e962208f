/*
 * Keeps a signed number that hits raise and a passing stack receives. Start and Hit both go
 * through SetValue, which redraws the text and the pictures together so that number and colour
 * agree. A stack contact hands the number to the subclass through Apply, then schedules the gate's
 * deactivation. CloseGate only disables the box collider, which IsClosed reads back.
 */
#include "track/FireGate.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "soldiers/SoliderStackResult.h"

#include <string>

namespace {
constexpr float kVanishDelay = 0.1f; // real seconds after a stack takes the gate
constexpr float kPunchScale = 0.07f; // absolute: the gate's resting scale sits just under it
} // namespace

void FireGate::Start() {
    if (gateValue == 0) gateValue = 1;
    SetValue();
}

void FireGate::SetValue() {
    if (engine::Text* t = valueText.Get()) t->SetText(std::to_string(gateValue));
    const MainGameManager* gm = MainGameManager::Find();
    if (!gm) return;
    const std::vector<GateImage>& art = gateValue < 0 ? gm->redSprite : gm->greenSprite;
    // Stops at the shortest of the two lists, so missing pictures or art leave the rest unchanged.
    for (size_t i = 0; i < 2 && i < images.size() && i < art.size(); ++i) {
        engine::Image* image = images[i].Get();
        if (!image) continue;
        image->texture = art[i].texture;
        image->uvRect = art[i].uvRect;
        image->color = art[i].tint;
    }
}

void FireGate::Hit(float val) {
    (void)val; // every hit counts one, whatever its power
    // Successive hits on a gate at -2 give -1, 1, 2.
    gateValue = gateValue == -1 ? 1 : gateValue + 1;
    SetValue();
    // Finishing the running punch first restores the resting scale; otherwise a quick second hit
    // would start from a half-grown gate and the yoyo would return to that size.
    tween.Complete();
    tween = engine::Tweens::Scale(transform(), glm::vec3(kPunchScale), 0.2f)
                .SetEase(engine::Ease::IN_BACK)
                .SetLoops(2, engine::LoopType::YOYO);
    engine::PlaySfx(hitSound);
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
}

void FireGate::InTrig(SoliderStackResult& triggerResult) {
    Apply(triggerResult);
    // The delayed call holds a Ref and tests it, since the gate may be destroyed before the delay
    // runs out.
    engine::Ref<engine::GameObject> self(&gameObject());
    engine::Tweens::DelayedCall(
        kVanishDelay,
        [self] {
            if (engine::GameObject* o = self.Get()) o->SetActive(false);
        },
        true);
}

void FireGate::CloseGate() {
    if (auto* volume = gameObject().GetComponent<engine::BoxCollider>()) volume->SetEnabled(false);
}

bool FireGate::IsClosed() const {
    const auto* volume = gameObject().GetComponent<engine::BoxCollider>();
    return !volume || !volume->enabled();
}

void FireRateGate::Apply(SoliderStackResult& stack) {
    stack.AddFireRate(gateValue);
}

void FireRangeGate::Apply(SoliderStackResult& stack) {
    stack.AddFireRange(gateValue);
}
