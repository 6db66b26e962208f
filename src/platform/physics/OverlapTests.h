#pragma once
// Exact overlap tests between the world-space volumes of colliders. Trigger contacts use these
// instead of Bullet's persistent manifolds: a manifold keeps points for a while after the shapes part
// and only reports near-touching pairs, whereas a trigger must report "overlapping now" exactly, the
// same way every run. Everything here is plain glm, so it can be tested on its own.
#include <glm/glm.hpp>

namespace engine::physics {

/// An oriented box: centre and half extents in metres, axes as the unit columns of a rotation.
struct WorldBox {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 half{0.5f};
};

/// A sphere: centre and radius in metres.
struct WorldSphere {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

/// Touching counts as overlapping in all of these (a shared face is a contact).
bool BoxesOverlap(const WorldBox& a, const WorldBox& b);
bool SphereBoxOverlap(const WorldSphere& s, const WorldBox& b);
bool SpheresOverlap(const WorldSphere& a, const WorldSphere& b);
bool TriangleBoxOverlap(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const WorldBox& b);
bool TriangleSphereOverlap(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                           const WorldSphere& s);

/// Strictly inside: a point on the surface is not contained (a ray starting on a face still hits it).
bool BoxContainsPoint(const WorldBox& b, const glm::vec3& p);
bool SphereContainsPoint(const WorldSphere& s, const glm::vec3& p);

/// The world-space axis-aligned bounds of each volume.
void BoxBounds(const WorldBox& b, glm::vec3& outMin, glm::vec3& outMax);
void SphereBounds(const WorldSphere& s, glm::vec3& outMin, glm::vec3& outMax);

} // namespace engine::physics
