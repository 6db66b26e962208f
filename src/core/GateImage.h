#pragma once
// The picture a gate shows on one of its UI images.
#include <cstdint>
#include <glm/glm.hpp>

/// A picture for a UI image: a texture (0 is plain colour), the part of it shown, and a tint.
struct GateImage {
    uint32_t texture = 0;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 tint{1.0f};
};
