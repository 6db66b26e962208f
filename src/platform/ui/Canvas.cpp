/*
 * Turns a screen size into a canvas scale factor and keeps the canvas registered with UiSystem
 * between enable and disable. Only decluttering canvases respond to dormancy.
 */
#include "platform/ui/Canvas.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFor(const glm::vec2& screenPixels) const {
    // Both sizes are raised to at least 1, so the division and the logarithms below never meet a
    // zero.
    const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1.0f));
    const glm::vec2 ratio = glm::max(screenPixels, glm::vec2(1.0f)) / ref;
    switch (scaleMode) {
    case CanvasScaleMode::EXPAND:
        return std::min(ratio.x, ratio.y);
    case CanvasScaleMode::SHRINK:
        return std::max(ratio.x, ratio.y);
    case CanvasScaleMode::MATCH_WIDTH_OR_HEIGHT: {
        const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at t = 0.5 give exp2(0.5 -
        // 0.5) = 1, where a plain average gives 1.25.
        return std::exp2(std::log2(ratio.x) * (1.0f - t) + std::log2(ratio.y) * t);
    }
    case CanvasScaleMode::CONSTANT:
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
    return 1.0f;
}

void Canvas::OnEnable() {
    App::Get().Service<UiSystem>().AddCanvas(this);
}

bool Canvas::asleep() const {
    return declutter && mode == CanvasMode::WORLD && gameObject().dormant();
}

void Canvas::OnDormancyChanged(bool dormant) {
    // Waking does not restore the alpha here.
    if (dormant && declutter) declutterAlpha_ = 0.0f;
}

void Canvas::OnDisable() {
    // Without a UiSystem there is nothing to unregister from.
    if (UiSystem* ui = App::Get().FindService<UiSystem>()) ui->RemoveCanvas(this);
}

} // namespace engine
