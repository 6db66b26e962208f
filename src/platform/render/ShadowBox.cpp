/*
 * Builds an orthographic box aligned with the light around a slice of the camera's view, and tests
 * spheres against it. The fit runs in order: light axes, bounding sphere, texel snap, then the
 * matrix, which is built from the snapped centre. The culling test reads the same axes and
 * extents, so it agrees with what the matrix covers.
 */
#include "platform/render/ShadowBox.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Grows the box by the radius on each axis, so a sphere just off a corner may still pass, but one
// that overlaps is never rejected.
bool ShadowBox::MayCastInto(const glm::vec3& c, float radius) const {
    const glm::vec3 d = c - center;
    const float x = glm::dot(d, right), y = glm::dot(d, up), z = glm::dot(d, forward);
    return std::abs(x) <= halfSize + radius && std::abs(y) <= halfSize + radius && z >= nearZ - radius &&
           z <= farZ + radius;
}

ShadowBox FitShadowBox(const glm::vec3& lightDirection, const glm::vec3& cameraPosition,
                       const glm::mat3& cameraRotation, float tanHalfFovY, float aspect, float nearDistance,
                       float farDistance, int mapSize, float casterReach) {
    ShadowBox box;
    glm::vec3 f = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
    // A nearly vertical light would make the cross product with Y vanish, so Z takes over.
    const glm::vec3 worldUp = std::abs(f.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    box.right = glm::normalize(glm::cross(worldUp, f));
    box.up = glm::cross(f, box.right);
    box.forward = f;

    // A sphere around the slice of the view volume: its size does not change as the camera turns,
    // so the texel grid stays put and only the snap below moves it.
    const float n = std::max(nearDistance, 0.0f), fr = std::max(farDistance, n + 0.01f);
    const glm::vec3 fwd = cameraRotation[2];
    const float tx = tanHalfFovY * aspect, ty = tanHalfFovY;
    const float k2 = tx * tx + ty * ty;
    // Centre on the axis, equidistant from the near and far corner rings.
    float centreDist = 0.5f * (n + fr) * (1.0f + k2);
    // Wide lenses push the equidistant point past the far plane: n = 0, fr = 40, k2 = 1.25 gives
    // 45, held at 40, and the far ring then sets the radius, about 44.72.
    centreDist = std::min(centreDist, fr);
    const glm::vec3 centre = cameraPosition + fwd * centreDist;
    float radius = 0.0f;
    for (float d : {n, fr}) {
        const float dz = d - centreDist;
        radius = std::max(radius, std::sqrt(dz * dz + d * d * k2));
    }
    // Rounds up to a half unit (44.72 becomes 45), so float noise doesn't change the texel size.
    radius = std::ceil(radius * 2.0f) * 0.5f;

    const int size = std::clamp(mapSize, 16, 8192);
    const float texel = 2.0f * radius / static_cast<float>(size);
    const float cx = glm::dot(centre, box.right), cy = glm::dot(centre, box.up);
    const float sx = std::floor(cx / texel) * texel, sy = std::floor(cy / texel) * texel;
    box.center = centre + box.right * (sx - cx) + box.up * (sy - cy);
    box.halfSize = radius;
    // Only the side towards the light is extended: radius 45 and reach 40 give -85 to 45.
    box.nearZ = -radius - std::max(casterReach, 0.0f);
    box.farZ = radius;
    box.texelWorldSize = texel;

    // Maps nearZ to -1 and farZ to 1, OpenGL's clip range.
    const float zScale = 2.0f / (box.farZ - box.nearZ);
    const float zOffset = -(box.farZ + box.nearZ) / (box.farZ - box.nearZ);
    glm::mat4 m(0.0f);
    for (int i = 0; i < 3; ++i) {
        m[i][0] = box.right[i] / radius;
        m[i][1] = box.up[i] / radius;
        m[i][2] = box.forward[i] * zScale;
    }
    m[3][0] = -glm::dot(box.center, box.right) / radius;
    m[3][1] = -glm::dot(box.center, box.up) / radius;
    m[3][2] = -glm::dot(box.center, box.forward) * zScale + zOffset;
    m[3][3] = 1.0f;
    box.viewProjection = m;
    return box;
}

} // namespace engine
