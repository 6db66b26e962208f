/*
 * Draws the HUD's icons from formulas and returns them as square RGBA arrays, so no image files
 * are needed. Each painter gives Paint a shading function, which answers for one point at a time
 * what colour and alpha belong there; Paint samples it, averages and packs the bytes from the top
 * row down. Shapes are put together from circles, Box distances and InsideConvex tests. The first
 * test that matches wins, so the order of the tests is the layering. The painters share no
 * changing state.
 */
#include "content/HudPictures.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numbers>

namespace {

/// Paints a square picture: `shade` gets a point in -1..1 (y up) and returns straight-alpha RGBA in
/// 0..1; 4x4 samples per pixel smooth the edges.
template <class Shade> std::vector<uint8_t> Paint(int size, Shade shade) {
    // A size of 0 or less becomes 1, which keeps the divisions below away from zero and the
    // allocation from a negative length.
    size = std::max(size, 1);
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4, 0);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec3 colour(0.0f);
            float alpha = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of a pixel. At size 96 the
                    // first one maps to about (-0.997, 0.997), the top left corner, as rows run
                    // down while y runs up.
                    const glm::vec2 p((x + (sx + 0.5f) / kSamples) / size * 2.0f - 1.0f,
                                      1.0f - (y + (sy + 0.5f) / kSamples) / size * 2.0f);
                    const glm::vec4 c = shade(p);
                    // Colour is weighted by alpha so that transparent samples, which are black, do
                    // not darken the edges. With 4 white samples of 16, the sum of 4 divided by an
                    // alpha of 4 is still pure white, and the alpha byte becomes 64.
                    colour += glm::vec3(c) * c.a;
                    alpha += c.a;
                }
            }
            uint8_t* px = &out[(static_cast<size_t>(y) * size + x) * 4];
            const glm::vec3 rgb = alpha > 0.0f ? colour / alpha : glm::vec3(1.0f);
            for (int i = 0; i < 3; ++i)
                px[i] = static_cast<uint8_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
            // Unlike the colour, alpha is not clamped, so `shade` must keep it within 0..1.
            px[3] = static_cast<uint8_t>(std::lround(alpha / (kSamples * kSamples) * 255.0f));
        }
    }
    return out;
}

// Signed distance to a rounded rectangle: negative inside, 0 on the edge, positive outside. `half`
// includes the rounding, so `radius` must not exceed either half side. For half (0.5, 0.13) and
// radius 0.08, the point (0.6, 0) gives 0.18 - 0.08 = 0.1.
float Box(const glm::vec2& p, const glm::vec2& centre, const glm::vec2& half, float radius) {
    const glm::vec2 q = glm::abs(p - centre) - (half - radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

constexpr glm::vec4 kNone{0.0f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kOutline{0.12f, 0.1f, 0.22f, 1.0f};

// Corners must run counter-clockwise with y up; the cross product is then negative only to the
// right of an edge, which is outside. In the opposite order, inner points would be rejected.
// Points exactly on an edge count as inside.
bool InsideConvex(const glm::vec2& p, const glm::vec2* poly, int n) {
    for (int i = 0; i < n; ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % n];
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0f) return false;
    }
    return true;
}

} // namespace

namespace HudPictures {

std::vector<uint8_t> Coin(int size) {
    return Paint(size, [](const glm::vec2& p) {
        const float r = glm::length(p);
        if (r > 0.96f) return kNone;
        if (r > 0.86f) return glm::vec4(0.78f, 0.5f, 0.08f, 1.0f); // rim
        if (r > 0.7f) return glm::vec4(1.0f, 0.84f, 0.25f, 1.0f);
        if (r > 0.62f) return glm::vec4(0.86f, 0.6f, 0.12f, 1.0f); // inner ring
        // A star stamped in the middle, and a shine on the upper left.
        const float a = std::atan2(p.y, p.x) + std::numbers::pi_v<float> / 2.0f;
        // The cosine's absolute value repeats every 72 degrees, which gives five tips. The radius
        // runs from 0.22 in the notches to 0.42 at the tips, and the cube makes the tips narrower.
        const float star = 0.22f + 0.2f * std::pow(std::abs(std::cos(a * 2.5f)), 3.0f);
        if (r < star) return glm::vec4(1.0f, 0.95f, 0.6f, 1.0f);
        const float shine = glm::length(p - glm::vec2(-0.3f, 0.32f));
        return shine < 0.18f ? glm::vec4(1.0f, 0.97f, 0.75f, 1.0f) : glm::vec4(1.0f, 0.78f, 0.18f, 1.0f);
    });
}

std::vector<uint8_t> Gem(int size) {
    // A cut gem: a flat table on top, a crown, and a pavilion down to a point.
    const glm::vec2 outline[] = {{-0.9f, 0.3f}, {0.0f, -0.92f}, {0.9f, 0.3f}, {0.5f, 0.72f}, {-0.5f, 0.72f}};
    return Paint(size, [&](const glm::vec2& p) {
        if (!InsideConvex(p, outline, 5)) return kNone;
        const glm::vec4 light{0.62f, 0.95f, 1.0f, 1.0f}, mid{0.2f, 0.72f, 1.0f, 1.0f},
            dark{0.08f, 0.45f, 0.9f, 1.0f};
        if (p.y > 0.3f) { // crown: three facets
            if (std::abs(p.x) < 0.28f) return glm::vec4(0.85f, 1.0f, 1.0f, 1.0f);
            return p.x < 0.0f ? light : mid;
        }
        // The middle facet narrows with depth: its half width is 0.366 at y 0.3 and reaches 0 at
        // the bottom point, y -0.92.
        if (std::abs(p.x) < (p.y + 0.92f) * 0.3f) return mid;
        return p.x < 0.0f ? light * 0.95f + dark * 0.05f : dark;
    });
}

std::vector<uint8_t> Gear(int size) {
    return Paint(size, [](const glm::vec2& p) {
        const float r = glm::length(p);
        const float a = std::atan2(p.y, p.x);
        // Eight square-ish teeth around a disc, with a hole in the middle.
        const float tooth = std::cos(a * 8.0f) > 0.15f ? 0.95f : 0.72f;
        // The 0.15 threshold makes each tooth about 20 degrees of its 45-degree step, slightly
        // narrower than the gap.
        if (r > tooth || r < 0.3f) return kNone;
        return kWhite;
    });
}

std::vector<uint8_t> Hand(int size) {
    // The minimum of the distances joins the parts into one silhouette, so the outline runs round
    // the whole hand and not between the fingers. Its width of 0.07 is about 4.5 pixels at size
    // 128.
    auto shape = [](const glm::vec2& p) {
        float d = Box(p, {-0.05f, 0.25f}, {0.14f, 0.55f}, 0.14f);       // index finger
        d = std::min(d, Box(p, {0.12f, -0.42f}, {0.42f, 0.38f}, 0.2f)); // palm
        d = std::min(d, Box(p, {0.2f, -0.02f}, {0.12f, 0.2f}, 0.11f));  // middle finger
        d = std::min(d, Box(p, {0.42f, -0.08f}, {0.11f, 0.18f}, 0.1f)); // ring finger
        d = std::min(d, Box(p, {-0.36f, -0.3f}, {0.2f, 0.12f}, 0.11f)); // thumb
        return d;
    };
    return Paint(size, [&](const glm::vec2& p) {
        const float d = shape(p);
        if (d < 0.0f) return kWhite;
        if (d < 0.07f) return kOutline;
        return kNone;
    });
}

std::vector<uint8_t> Speaker(int size) {
    const glm::vec2 cone[] = {{-0.3f, -0.2f}, {0.2f, -0.7f}, {0.2f, 0.7f}, {-0.3f, 0.2f}};
    return Paint(size, [&](const glm::vec2& p) {
        if (Box(p, {-0.5f, 0.0f}, {0.22f, 0.22f}, 0.04f) < 0.0f || InsideConvex(p, cone, 4)) return kWhite;
        const float r = glm::length(p - glm::vec2(0.1f, 0.0f));
        const float a = std::abs(std::atan2(p.y, p.x - 0.1f));
        // Two arcs centred at x 0.1, each 0.14 thick and about 46 degrees to either side. The
        // limit on x keeps them off the cone, which ends at 0.2.
        if (p.x > 0.3f && a < 0.8f && (std::abs(r - 0.5f) < 0.07f || std::abs(r - 0.78f) < 0.07f))
            return kWhite;
        return kNone;
    });
}

std::vector<uint8_t> Vibration(int size) {
    return Paint(size, [](const glm::vec2& p) {
        const float body = Box(p, {0.0f, 0.0f}, {0.3f, 0.62f}, 0.12f);
        // The rim is the body minus the screen opening. The opening sits 0.05 above the centre, so
        // the bottom edge is thicker than the top.
        if (body < 0.0f && Box(p, {0.0f, 0.05f}, {0.2f, 0.44f}, 0.04f) > 0.0f) return kWhite; // phone rim
        if (glm::length(p - glm::vec2(0.0f, -0.5f)) < 0.05f) return kWhite;
        // Buzz marks either side.
        for (float side : {-1.0f, 1.0f}) {
            for (float x : {0.48f, 0.68f}) {
                const float wave = 0.06f * std::sin(p.y * 14.0f);
                if (std::abs(p.x - side * x - wave) < 0.05f && std::abs(p.y) < 0.4f) return kWhite;
            }
        }
        return kNone;
    });
}

std::vector<uint8_t> MusicNote(int size) {
    // Two beamed quavers: round heads tilted like handwriting, stems up the right side.
    return Paint(size, [](const glm::vec2& p) {
        for (const glm::vec2 head : {glm::vec2(-0.42f, -0.52f), glm::vec2(0.38f, -0.38f)}) {
            glm::vec2 q = p - head;
            // Turns the point into a frame tilted by about 30 degrees, so the plain ellipse test
            // below yields a head that rises to the right.
            q = glm::vec2(q.x * 0.87f + q.y * 0.5f, -q.x * 0.5f + q.y * 0.87f);
            if ((q.x * q.x) / (0.26f * 0.26f) + (q.y * q.y) / (0.18f * 0.18f) < 1.0f) return kWhite;
            if (std::abs(p.x - (head.x + 0.2f)) < 0.055f && p.y > head.y && p.y < head.y + 1.12f)
                return kWhite;
        }
        // The beam: a slanted band joining the stems' tops.
        const float beamY = 0.6f + (p.x + 0.22f) * (0.14f / 0.8f);
        // The limits match the stems: they stand at x -0.22 and 0.58 with a half width of 0.055,
        // and their tops at 0.6 and 0.74 are the beam's height there.
        if (p.x > -0.275f && p.x < 0.635f && std::abs(p.y - beamY) < 0.11f) return kWhite;
        return kNone;
    });
}

std::vector<uint8_t> Solider(int size) {
    return Paint(size, [](const glm::vec2& p) {
        const float helmet = Box(p, {0.0f, 0.42f}, {0.42f, 0.22f}, 0.2f);
        const float head = glm::length(p - glm::vec2(0.0f, 0.18f)) - 0.34f;
        const float shoulders = Box(p, {0.0f, -0.62f}, {0.75f, 0.35f}, 0.3f);
        // Cutting the helmet at y 0.3 lets the face show below it. Helmet parts under the cut and
        // outside the head fall through to the outline colour and read as a dark brim.
        if (helmet < 0.0f && p.y > 0.3f) return glm::vec4(0.3f, 0.5f, 0.25f, 1.0f);
        if (head < 0.0f) return glm::vec4(1.0f, 0.82f, 0.66f, 1.0f);
        if (shoulders < 0.0f && p.y < -0.3f) return glm::vec4(0.35f, 0.58f, 0.3f, 1.0f);
        if (std::min({helmet, head, shoulders}) < 0.06f) return kOutline;
        return kNone;
    });
}

std::vector<uint8_t> Plus(int size) {
    return Paint(size, [](const glm::vec2& p) {
        const float r = glm::length(p);
        if (r > 0.95f) return kNone;
        if (Box(p, {0.0f, 0.0f}, {0.5f, 0.13f}, 0.08f) < 0.0f ||
            Box(p, {0.0f, 0.0f}, {0.13f, 0.5f}, 0.08f) < 0.0f)
            return kWhite;
        // Between the ring and the cross the picture is fully transparent, so the button's own
        // colour shows there.
        return r > 0.82f ? kWhite : glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    });
}

std::vector<uint8_t> SoftShadow(int size) {
    return Paint(size, [](const glm::vec2& p) {
        const float r = glm::length(p);
        // The clamp matters because the value is squared: in a corner, where r is about 1.41, the
        // negative result would turn into a visible 0.17. Halfway out the alpha is 0.25.
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return glm::vec4(0.0f, 0.0f, 0.0f, a * a);
    });
}

} // namespace HudPictures
