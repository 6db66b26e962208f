#pragma once
// Layout data of one widget: where its rectangle sits inside the parent's rectangle.
//
// The anchors pick a region of the parent (0..1 on each axis, (0,0) the bottom left). Anchors that
// coincide pin the widget to a point of the parent, so it keeps its size and moves with that edge or
// corner when the screen changes shape; anchors that differ stretch the widget with the parent.
//   size          = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot point   = lerp(anchorMin, anchorMax, pivot) * parentSize + anchoredPosition
//   rect          = pivot point - pivot * size .. + size
// All lengths are reference pixels of the canvas (540x960 for the game's screen canvas). The
// object's Transform adds a local scale and a rotation about z, both around the pivot, and its local
// position (x, y in reference pixels) as one more offset, so the tween facility's moves, scale
// pulses and spins work on widgets as they do on scene objects.
// An object under a canvas without a UiRect fills its parent.
#include "platform/Component.h"

#include <glm/glm.hpp>

namespace engine {

class UiRect : public Component {
public:
    /// Lower-left anchor in the parent, 0..1 per axis. Default (0.5, 0.5).
    glm::vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor in the parent, 0..1 per axis. Default (0.5, 0.5).
    glm::vec2 anchorMax{0.5f, 0.5f};
    /// Point of the widget that the anchors place, 0..1 of its own size. Default the centre.
    glm::vec2 pivot{0.5f, 0.5f};
    /// Pivot offset from its anchor point, reference pixels. Default (0, 0).
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    /// Size added to the anchored region, reference pixels. Default 100x100.
    glm::vec2 sizeDelta{100.0f, 100.0f};

    /// Pins the widget to one point of the parent (both anchors there), with the pivot there too.
    /// `offset` moves it from that point, `size` is in reference pixels.
    UiRect& Pin(const glm::vec2& anchor, const glm::vec2& size, const glm::vec2& offset = {0.0f, 0.0f});
    /// Stretches over the parent region anchorMin..anchorMax, inset by `insetMin` (left, bottom) and
    /// `insetMax` (right, top) reference pixels.
    UiRect& Stretch(const glm::vec2& min = {0.0f, 0.0f}, const glm::vec2& max = {1.0f, 1.0f},
                    const glm::vec2& insetMin = {0.0f, 0.0f}, const glm::vec2& insetMax = {0.0f, 0.0f});

    /// The widget's rectangle in the parent's rectangle, reference pixels from the parent's lower left.
    /// `outMin` is the lower-left corner, the return value the size (never negative).
    glm::vec2 ComputeInParent(const glm::vec2& parentSize, glm::vec2& outMin) const;

    void Reflect(FieldVisitor& v) override;
};

} // namespace engine
