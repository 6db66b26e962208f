/*
 * Resets the scale on every enable; otherwise a reopened panel would already be full size.
 */
#include "ui/PanelPop.h"

#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"

void PanelPop::OnEnable() {
    transform().SetLocalScale(glm::vec3(fromScale));
    engine::Tweens::Scale(transform(), glm::vec3(1.0f), duration).SetEase(engine::Ease::OUT_BACK);
}
