/*
 * Draws white shapes whose alpha comes from the signed distance to an outline. The public
 * functions raise sizes to at least 1 just as Shape does, so outline and bitmap agree, and hand
 * Shape a distance function to sample at each pixel centre.
 */
#include "platform/ui/UiPictures.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace engine {

namespace {
// Fills a picture from a signed distance (pixels, negative inside); one pixel of soft edge.
template <class Distance> std::vector<uint8_t> Shape(int width, int height, Distance distance) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // On the outline coverage is 0.5, stored as 128; half a pixel outside gives 0, half a
            // pixel inside 255.
            const float coverage = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
            rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] =
                static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return rgba;
}

float RoundedBoxDistance(const glm::vec2& p, const glm::vec2& half, float radius) {
    // Folds the point into one quadrant against the box shrunk by the radius. For a 20x20 box with
    // radius 4, the centre gives q = -6 and a distance of -6 - 4 = -10.
    const glm::vec2 q = glm::abs(p - half) - (half - radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
} // namespace

std::vector<uint8_t> UiPictures::RoundedRect(int width, int height, float radius) {
    const glm::vec2 half(std::max(width, 1) * 0.5f, std::max(height, 1) * 0.5f);
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    return Shape(width, height, [&](const glm::vec2& p) { return RoundedBoxDistance(p, half, r); });
}

std::vector<uint8_t> UiPictures::Circle(int diameter) {
    const float r = std::max(diameter, 1) * 0.5f;
    return Shape(diameter, diameter, [&](const glm::vec2& p) { return glm::length(p - glm::vec2(r)) - r; });
}

std::vector<uint8_t> UiPictures::Ring(int diameter, float thickness) {
    const float r = std::max(diameter, 1) * 0.5f;
    // Half the band width: diameter 20 and thickness 4 give r = 10 and band = 2, covering radii 6
    // to 10.
    const float band = std::clamp(thickness, 0.0f, r) * 0.5f;
    return Shape(diameter, diameter, [&](const glm::vec2& p) {
        return std::abs(glm::length(p - glm::vec2(r)) - (r - band)) - band;
    });
}

} // namespace engine
