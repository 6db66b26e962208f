#pragma once
// The box the sun's shadow map covers, fitted to the camera's view each frame.
#include <glm/glm.hpp>

namespace engine {

/// The light's view of the part of the scene where shadows are drawn: an orthographic box facing
/// along the light that covers the camera's view up to a distance, snapped to whole shadow-map
/// texels so that shadows do not shimmer as the camera moves.
struct ShadowBox {
    glm::mat4 viewProjection{1.0f};
    /// Size of one shadow-map texel in world units.
    float texelWorldSize = 0.0f;
    /// False when the sphere cannot cast a shadow into the box.
    bool MayCastInto(const glm::vec3& center, float radius) const;

    glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1}; // forward: the light's travel direction
    glm::vec3 center{0.0f};
    float halfSize = 1.0f;
    float nearZ = -1.0f, farZ = 1.0f; // along forward, relative to center
};

/// Fits a ShadowBox around the camera volume between `nearDistance` and `farDistance` in front of it.
/// `cameraToWorld` is the camera's pose (no scale), `tanHalfFovY` and `aspect` its lens.
/// `casterReach` is how far above the box (towards the light) casters still count, world units.
ShadowBox FitShadowBox(const glm::vec3& lightDirection, const glm::vec3& cameraPosition,
                       const glm::mat3& cameraRotation, float tanHalfFovY, float aspect, float nearDistance,
                       float farDistance, int mapSize, float casterReach);

} // namespace engine
