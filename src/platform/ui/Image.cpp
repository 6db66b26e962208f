#include "platform/ui/Image.h"

#include "platform/ui/UiDrawWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

namespace {
// Texture coordinates of a point of the rectangle given in 0..1 of its size (y up).
glm::vec2 UvAt(const glm::vec4& uvRect, const glm::vec2& t) {
    return {uvRect.x + uvRect.z * t.x, uvRect.y + uvRect.w * (1.0f - t.y)};
}
} // namespace

void Image::Paint(const UiFrame& frame, UiDrawWriter& out) {
    const uint32_t rgba = PackRgba(color * frame.tint);
    if ((rgba & 0xFFu) == 0) return; // fully transparent: nothing to see
    glm::vec2 lo(0.0f), hi(1.0f);
    switch (fillMethod) {
    case ImageFill::NONE:
        if (PaintSliced(frame, out, rgba)) return;
        break;
    case ImageFill::HORIZONTAL:
        if (fillOrigin == FillOrigin::RIGHT)
            lo.x = 1.0f - fillAmount_;
        else
            hi.x = fillAmount_;
        break;
    case ImageFill::VERTICAL:
        if (fillOrigin == FillOrigin::TOP)
            lo.y = 1.0f - fillAmount_;
        else
            hi.y = fillAmount_;
        break;
    case ImageFill::RADIAL_360:
        if (fillAmount_ < 1.0f) {
            PaintRadial(frame, out, rgba);
            return;
        }
        break;
    }
    if (fillMethod != ImageFill::NONE && fillAmount_ <= 0.0f) return;
    const glm::vec2 t[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    glm::vec2 corners[4], uvs[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = frame.ToScreen(t[i] * frame.size);
        uvs[i] = UvAt(uvRect, t[i]);
    }
    out.AddQuad(texture, corners, uvs, rgba);
}

bool Image::PaintSliced(const UiFrame& frame, UiDrawWriter& out, uint32_t rgba) {
    if (texture == 0 || sliceBorder == glm::vec4(0.0f)) return false;
    const glm::ivec2 texSize = out.TextureSize(texture);
    if (texSize.x <= 0 || texSize.y <= 0) return false;
    const glm::vec4 b = glm::max(sliceBorder, glm::vec4(0.0f));
    // Borders wider than the widget shrink together so the corners meet instead of overlapping.
    glm::vec4 local = b * sliceScale;
    const float kx = local.x + local.z > frame.size.x ? frame.size.x / (local.x + local.z) : 1.0f;
    const float ky = local.y + local.w > frame.size.y ? frame.size.y / (local.y + local.w) : 1.0f;
    local *= glm::vec4(kx, ky, kx, ky);
    const float xs[4] = {0.0f, local.x, frame.size.x - local.z, frame.size.x};
    const float ys[4] = {0.0f, local.y, frame.size.y - local.w, frame.size.y};
    const float u0 = uvRect.x, u1 = uvRect.x + uvRect.z;
    const float vTop = uvRect.y, vBottom = uvRect.y + uvRect.w;
    const float us[4] = {u0, u0 + b.x / texSize.x * uvRect.z, u1 - b.z / texSize.x * uvRect.z, u1};
    const float vs[4] = {vBottom, vBottom - b.y / texSize.y * uvRect.w, vTop + b.w / texSize.y * uvRect.w,
                         vTop};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const glm::vec2 corners[4] = {frame.ToScreen({xs[i], ys[j]}), frame.ToScreen({xs[i + 1], ys[j]}),
                                          frame.ToScreen({xs[i + 1], ys[j + 1]}),
                                          frame.ToScreen({xs[i], ys[j + 1]})};
            const glm::vec2 uvs[4] = {
                {us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
            out.AddQuad(texture, corners, uvs, rgba);
        }
    }
    return true;
}

// A fan from the centre to the rectangle's border, from the origin's angle through the swept one.
// The sweep is by angle (a quarter fill always ends at the next edge's middle for a start at an
// edge's middle), with the rectangle's corners as extra fan points so the border stays straight.
void Image::PaintRadial(const UiFrame& frame, UiDrawWriter& out, uint32_t rgba) {
    if (fillAmount_ <= 0.0f) return;
    constexpr float pi = std::numbers::pi_v<float>;
    float start = pi / 2; // twelve o'clock
    switch (fillOrigin) {
    case FillOrigin::RIGHT:
        start = 0.0f;
        break;
    case FillOrigin::BOTTOM:
        start = -pi / 2;
        break;
    case FillOrigin::LEFT:
        start = pi;
        break;
    default:
        break;
    }
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = fillAmount_ * 2.0f * pi;
    // Works in a unit square (-1..1) and maps to the rectangle after; angles are those of the square.
    auto border = [](float a) {
        const glm::vec2 d(std::cos(a), std::sin(a));
        const float m = std::max(std::abs(d.x), std::abs(d.y));
        return d / m;
    };
    glm::vec2 pts[8];
    int n = 0;
    pts[n++] = {0.0f, 0.0f};
    pts[n++] = border(start);
    // Corners sit at odd multiples of 45 degrees; add those strictly inside the sweep, in order.
    const float firstCorner = [&] {
        const float q = pi / 4;
        const float k =
            dir > 0 ? std::floor((start - q) / (pi / 2)) + 1 : std::ceil((start - q) / (pi / 2)) - 1;
        return q + k * (pi / 2);
    }();
    for (float a = firstCorner; std::abs(a - start) < sweep - 1e-5f && n < 7; a += dir * (pi / 2)) {
        pts[n++] = border(a);
    }
    pts[n++] = border(start + dir * sweep);
    glm::vec2 screen[8], uvs[8];
    for (int i = 0; i < n; ++i) {
        const glm::vec2 t = (pts[i] + 1.0f) * 0.5f;
        screen[i] = frame.ToScreen(t * frame.size);
        uvs[i] = UvAt(uvRect, t);
    }
    out.AddFan(texture, screen, uvs, n, rgba);
}

void Image::Reflect(FieldVisitor& v) {
    v.Field("fillMethod", fillMethod);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillClockwise", fillClockwise);
    float amount = fillAmount_;
    v.Field("fillAmount", amount);
    SetFillAmount(amount);
    v.Field("raycastTarget", raycastTarget);
}

} // namespace engine
