#include "content/IconArt.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace {

// Shapes in icon units: (0, 0) top left, (1, 1) bottom right. Each answers whether a point is inside.
bool InRoundedSquare(glm::vec2 p, float inset, float radius) {
    const glm::vec2 q = glm::abs(p - 0.5f) - (0.5f - inset - radius);
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) <= radius;
}

bool InDisc(glm::vec2 p, glm::vec2 centre, float radius) {
    return glm::length(p - centre) <= radius;
}

bool InCapsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) <= radius;
}

/// Convex polygon, corners in clockwise order on the screen (y down).
template <size_t N> bool InPolygon(glm::vec2 p, const glm::vec2 (&corners)[N]) {
    for (size_t i = 0; i < N; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % N];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross < 0.0f) return false;
    }
    return true;
}

/// One soldier seen from behind: a head over a rounded body, `s` its height.
bool InSolider(glm::vec2 p, glm::vec2 feet, float s) {
    return InDisc(p, feet + glm::vec2(0.0f, -0.82f * s), 0.17f * s) ||
           InCapsule(p, feet + glm::vec2(0.0f, -0.52f * s), feet + glm::vec2(0.0f, -0.2f * s), 0.2f * s);
}

// The tile's border colour.
constexpr glm::vec3 kBorder(0.1f, 0.22f, 0.45f);

glm::vec4 Over(glm::vec4 under, glm::vec3 colour, float alpha) {
    return {glm::mix(glm::vec3(under), colour, alpha), std::max(under.a, alpha)};
}

/// The colour at one point of the picture, alpha 0 outside the tile.
glm::vec4 Sample(glm::vec2 p) {
    glm::vec4 c(0.0f);
    if (!InRoundedSquare(p, 0.02f, 0.2f)) return c;
    // Sky over a meadow, the tile's border a shade darker.
    const glm::vec3 sky = glm::mix(glm::vec3(0.36f, 0.7f, 1.0f), glm::vec3(0.62f, 0.85f, 1.0f), p.y / 0.4f);
    const glm::vec3 grass =
        glm::mix(glm::vec3(0.42f, 0.78f, 0.3f), glm::vec3(0.22f, 0.56f, 0.2f), (p.y - 0.4f) / 0.6f);
    c = glm::vec4(p.y < 0.4f ? sky : grass, 1.0f);
    if (!InRoundedSquare(p, 0.06f, 0.16f)) return Over(c, kBorder, 1.0f);
    // The track running into the distance.
    const glm::vec2 track[] = {{0.44f, 0.4f}, {0.56f, 0.4f}, {0.86f, 0.96f}, {0.14f, 0.96f}};
    if (InPolygon(p, track)) c = Over(c, glm::vec3(0.93f, 0.86f, 0.7f), 1.0f);
    // A gold chevron at the far end: where the formation rushes.
    const glm::vec2 left[] = {{0.5f, 0.14f}, {0.5f, 0.24f}, {0.4f, 0.34f}, {0.3f, 0.34f}};
    const glm::vec2 right[] = {{0.5f, 0.14f}, {0.7f, 0.34f}, {0.6f, 0.34f}, {0.5f, 0.24f}};
    if (InPolygon(p, left) || InPolygon(p, right)) c = Over(c, glm::vec3(1.0f, 0.78f, 0.16f), 1.0f);
    // Three red soldiers in a wedge, the leader nearest.
    const glm::vec3 red(0.86f, 0.16f, 0.14f), outline(0.3f, 0.05f, 0.05f);
    const struct {
        glm::vec2 feet;
        float size;
    } soldiers[] = {{{0.31f, 0.8f}, 0.28f}, {{0.69f, 0.8f}, 0.28f}, {{0.5f, 0.93f}, 0.36f}};
    for (const auto& s : soldiers) {
        if (InSolider(p, s.feet + glm::vec2(0.0f, 0.012f), s.size * 1.12f)) c = Over(c, outline, 1.0f);
        if (InSolider(p, s.feet, s.size)) c = Over(c, red, 1.0f);
    }
    return c;
}

/// `scale`: the tile's share of the picture's width, centred; outside it, `backdrop` when given.
std::vector<uint8_t> Draw(int size, float scale, const glm::vec3* backdrop) {
    size = std::clamp(size, 8, 1024);
    constexpr int kSub = 4; // samples per pixel side
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const glm::vec2 p((x + (sx + 0.5f) / kSub) / size, (y + (sy + 0.5f) / kSub) / size);
                    glm::vec4 c = Sample((p - 0.5f) / scale + 0.5f);
                    if (backdrop) c = Over(glm::vec4(*backdrop, 1.0f), glm::vec3(c), c.a);
                    sum += glm::vec4(glm::vec3(c) * c.a, c.a); // premultiplied, so edges do not darken
                }
            }
            sum /= static_cast<float>(kSub * kSub);
            const glm::vec3 rgb = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            uint8_t* px = &out[(static_cast<size_t>(y) * size + x) * 4];
            for (int i = 0; i < 3; ++i)
                px[i] = static_cast<uint8_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
            px[3] = static_cast<uint8_t>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}

} // namespace

std::vector<uint8_t> DrawGameIcon(int size) {
    return Draw(size, 1.0f, nullptr);
}

std::vector<uint8_t> DrawMaskableGameIcon(int size) {
    return Draw(size, 0.8f, &kBorder);
}
