#pragma once
// Where one widget's rectangle lands on the screen: an affine map from the widget's own reference
// pixels (origin at its lower-left corner) to screen pixels (origin bottom left). Scale and rotation
// of the widget and its parents, the canvas scale and, for world canvases, the camera projection are
// all folded into `axes`.
#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

struct UiFrame {
    /// Screen pixels of the rectangle's lower-left corner.
    glm::vec2 origin{0.0f};
    /// Screen pixels per reference pixel along the rectangle's own x (column 0) and y (column 1).
    glm::mat2 axes{1.0f};
    /// Size of the rectangle, reference pixels.
    glm::vec2 size{0.0f};
    /// Colour multiplier inherited from the parents (a greyed-out button dims its whole tree).
    glm::vec4 tint{1.0f};
    /// False below a CanvasGroup that lets the pointer through.
    bool raycastable = true;

    glm::vec2 ToScreen(const glm::vec2& local) const { return origin + axes * local; }

    /// Whether a screen point falls inside the rectangle; false for a collapsed rectangle.
    bool Contains(const glm::vec2& screen) const {
        const float det = axes[0][0] * axes[1][1] - axes[1][0] * axes[0][1];
        if (det == 0.0f || !(size.x > 0.0f) || !(size.y > 0.0f)) return false;
        const glm::vec2 local = glm::inverse(axes) * (screen - origin);
        return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.x && local.y <= size.y;
    }
};

/// 0xRRGGBBAA from a colour with components 0..1 (clamped).
inline uint32_t PackRgba(const glm::vec4& c) {
    const glm::vec4 k = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return (uint32_t(k.r) << 24) | (uint32_t(k.g) << 16) | (uint32_t(k.b) << 8) | uint32_t(k.a);
}

} // namespace engine
