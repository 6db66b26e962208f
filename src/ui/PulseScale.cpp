/*
 * Enabling puts the scale back to 1 before the endless tween starts, because disabling kills the
 * tween at whatever size it had reached.
 */
#include "ui/PulseScale.h"

#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"

void PulseScale::OnEnable() {
    transform().SetLocalScale(glm::vec3(1.0f));
    engine::Tweens::Scale(transform(), glm::vec3(toScale), halfPeriod)
        .SetEase(engine::Ease::IN_OUT_SINE)
        .SetLoops(-1, engine::LoopType::YOYO);
}

void PulseScale::OnDisable() {
    engine::Tweens::KillTweensOf(gameObject());
}
