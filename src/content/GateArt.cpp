#include "content/GateArt.h"

#include "platform/App.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kSize = 64;

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// A rounded panel, brighter at the top, with a light rim; white so the tint gives the colour.
std::vector<uint8_t> Panel() {
    std::vector<uint8_t> px(kSize * kSize * 4);
    const float r = 12.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float cx = std::clamp(static_cast<float>(x) + 0.5f, r, kSize - r);
            const float cy = std::clamp(static_cast<float>(y) + 0.5f, r, kSize - r);
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            const float inside = std::clamp(r - d, 0.0f, 1.0f);
            const float rim = d > r - 3.0f ? 1.0f : 0.0f;
            const float shade = 1.0f - 0.35f * static_cast<float>(y) / kSize;
            uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = Byte(rim > 0 ? 1.0f : shade);
            p[3] = Byte(inside * (rim > 0 ? 0.95f : 0.55f));
        }
    }
    return px;
}

/// A bold chevron pointing up (or down).
std::vector<uint8_t> Arrow(bool up) {
    std::vector<uint8_t> px(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize - 0.5f;
            float v = (static_cast<float>(y) + 0.5f) / kSize; // 0 at the top row
            if (!up) v = 1.0f - v;
            // Head: a triangle over the top half; shaft: a bar under it.
            const bool head = v > 0.12f && v < 0.55f && std::abs(u) < (v - 0.12f) * 0.9f;
            const bool shaft = v >= 0.55f && v < 0.9f && std::abs(u) < 0.12f;
            uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = head || shaft ? 255 : 0;
        }
    }
    return px;
}

} // namespace

std::vector<GateImage> MakeGateArt(bool positive) {
    engine::UiSystem& ui = engine::App::Get().Service<engine::UiSystem>();
    const glm::vec4 tint =
        positive ? glm::vec4(0.25f, 0.85f, 0.4f, 1.0f) : glm::vec4(0.95f, 0.28f, 0.3f, 1.0f);
    // Painted when a renderer first needs them; a headless run never does.
    GateImage back{ui.CreateTexture(kSize, kSize, [] { return Panel(); }), {0, 0, 1, 1}, tint};
    GateImage icon{ui.CreateTexture(kSize, kSize, [positive] { return Arrow(positive); }),
                   {0, 0, 1, 1},
                   glm::vec4(1.0f)};
    return {back, icon};
}
