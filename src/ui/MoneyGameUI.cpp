#include "ui/MoneyGameUI.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/NumberFormat.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

void MoneyGameUI::SetMoney(float val) {
    if (engine::Text* t = textMesh.Get()) t->SetText("+" + engine::FormatGeneral(val));
    transform().SetLocalPosition(glm::vec3(0.0f));
    transform().SetLocalScale(glm::vec3(1.0f));
    engine::Ref<engine::GameObject> self(&gameObject());
    auto done = [self] {
        if (engine::GameObject* o = self.Get()) o->SetActive(false);
    };
    // The way to the counter is measured on the live layout, so it holds at any window shape.
    auto* ui = engine::App::Get().FindService<engine::UiSystem>();
    const engine::GameObject* counter = flyTo.Get();
    engine::UiFrame from, to;
    if (ui && counter && ui->ComputeFrame(gameObject(), from) && ui->ComputeFrame(*counter, to) &&
        from.axes[0][0] > 0.0f) {
        const float pixelsPerUnit = from.axes[0][0];
        const glm::vec2 start = from.ToScreen(from.size * 0.5f);
        // Each slot of the fan lands at its own place in a smaller fan, so a burst of payouts does
        // not pile up on one spot.
        const engine::Transform* slot = transform().parent();
        const engine::UiRect* slotRect = slot ? slot->gameObject().GetComponent<engine::UiRect>() : nullptr;
        const glm::vec2 fan = slotRect ? slotRect->anchoredPosition : glm::vec2(0.0f);
        const glm::vec2 end = to.ToScreen(to.size * 0.5f) + (kLanding + fan * kLandingFan) * pixelsPerUnit;
        const glm::vec2 way = (end - start) / pixelsPerUnit;
        engine::Tweens::LocalMove(transform(), glm::vec3(way, 0.0f), kDuration)
            .SetEase(engine::Ease::IN_OUT_SINE)
            .OnComplete(done);
        engine::Tweens::Scale(transform(), glm::vec3(kLandingScale), kDuration)
            .SetEase(engine::Ease::IN_QUAD);
        return;
    }
    engine::Tweens::MoveY(transform(), kRise, kDuration).SetRelative().OnComplete(done);
}
