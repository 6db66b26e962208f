/*
 * Disabling can stop the swing at any x, so the resting x is read once, on the first enable, and
 * restored at every later one.
 */
#include "ui/SwingX.h"

#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"

void SwingX::OnEnable() {
    glm::vec3 p = transform().localPosition();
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
