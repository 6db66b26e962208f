#pragma once
// The six planes of a view volume, taken from a view-projection matrix (OpenGL clip space), for
// culling bounding spheres.
#include <glm/glm.hpp>

namespace engine {

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);
    /// False only when the sphere lies wholly outside one of the planes.
    bool IntersectsSphere(const glm::vec3& center, float radius) const;

private:
    glm::vec4 planes_[6]{}; // xyz: inward normal (unit), w: offset
};

} // namespace engine
