#pragma once
// Fades and shields a whole subtree of widgets at once: a panel that fades in or out sets `alpha`
// (a tween through Tweens::Float reads well), and one that is on its way out sets blocksRaycasts to
// false so presses fall through to what lies below while it fades.
#include "platform/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    /// Opacity multiplied into every widget below, 0..1. Default 1.
    float alpha = 1.0f;
    /// Whether the widgets below count for the pointer ray cast (and so take clicks). Default true.
    bool blocksRaycasts = true;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    void Reflect(FieldVisitor& v) override {
        v.Field("alpha", alpha);
        v.Field("blocksRaycasts", blocksRaycasts);
    }
};

} // namespace engine
