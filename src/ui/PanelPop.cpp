/*
 * Each component sets a known starting pose when enabled and tweens from there, so an interrupted
 * motion does not carry over into the next showing. The pop ends by itself; the pulse and the
 * swing loop until they are disabled.
 */
#include "ui/PanelPop.h"

#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"

void PanelPop::OnEnable() {
    transform().SetLocalScale(glm::vec3(fromScale));
    engine::Tweens::Scale(transform(), glm::vec3(1.0f), duration).SetEase(engine::Ease::OUT_BACK);
}

void PulseScale::OnEnable() {
    transform().SetLocalScale(glm::vec3(1.0f));
    engine::Tweens::Scale(transform(), glm::vec3(toScale), halfPeriod)
        .SetEase(engine::Ease::IN_OUT_SINE)
        .SetLoops(-1, engine::LoopType::YOYO);
}

void PulseScale::OnDisable() {
    engine::Tweens::KillTweensOf(gameObject());
}

void SwingX::OnEnable() {
    glm::vec3 p = transform().localPosition();
    // The rest position is read only once. A later enable may find the object in mid-swing, and
    // taking that as the rest would shift the swing further right.
    if (!hasRest_) {
        restX_ = p.x;
        hasRest_ = true;
    }
    p.x = restX_;
    transform().SetLocalPosition(p);
    engine::Tweens::LocalMoveX(transform(), restX_ + distance, halfPeriod)
        .SetEase(engine::Ease::IN_OUT_SINE)
        .SetLoops(-1, engine::LoopType::YOYO);
}

void SwingX::OnDisable() {
    engine::Tweens::KillTweensOf(gameObject());
}
