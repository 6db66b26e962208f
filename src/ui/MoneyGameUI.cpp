/*
 * Writes the amount, floats the label upwards from its local origin and deactivates it at the end.
 */
#include "ui/MoneyGameUI.h"

#include "platform/GameObject.h"
#include "platform/NumberFormat.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

void MoneyGameUI::SetMoney(float val) {
    if (engine::Text* t = textMesh.Get()) t->SetText("+" + engine::FormatGeneral(val));
    // The move is relative, so a reused label must first leave the height its last rise reached.
    transform().SetLocalPosition(glm::vec3(0.0f));
    // A Ref tests empty once its object is destroyed, so the callback can outlive the label.
    engine::Ref<engine::GameObject> self(&gameObject());
    engine::Tweens::MoveY(transform(), kRise, kDuration).SetRelative().OnComplete([self] {
        if (engine::GameObject* o = self.Get()) o->SetActive(false);
    });
}
