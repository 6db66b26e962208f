#include "platform/render/Frustum.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix combine into the planes -w <= x, y, z <= w (Gribb and Hartmann).
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    // glm indexes column first, so a row is gathered across the four columns.
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(raw[i]));
        // A plane without a direction becomes one at distance 1 from every point, which rejects no
        // sphere of non-negative radius.
        planes_[i] = len > 0.0f ? raw[i] / len : glm::vec4(0, 0, 0, 1);
    }
}

bool Frustum::IntersectsSphere(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes_) {
        // With unit normals this is the signed distance to the plane, positive inside. A sphere
        // near a corner may pass although it lies outside the volume.
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    }
    return true;
}

} // namespace engine
