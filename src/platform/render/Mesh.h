#pragma once
// Triangle geometry that our own code builds (see MeshBuilder): positions, normals and a colour per
// vertex, indexed. Meshes are shared between renderers through std::shared_ptr<const Mesh>; the
// renderer copies the triangles of every visible mesh into one world-space batch per frame.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal; ///< unit length
    uint32_t rgba;    ///< 0xRRGGBBAA, multiplied with the renderer's material colour
};

/// 0xRRGGBBAA from a colour with channels in 0..1 (clamped).
uint32_t PackRgba(const glm::vec4& color);
/// The inverse of PackRgba.
glm::vec4 UnpackRgba(uint32_t rgba);

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    /// Three per triangle, wound so that cross(b - a, c - a) points out of the surface; in the engine's
    /// left-handed frame that reads clockwise on screen, as in the usual engine.
    std::vector<uint32_t> indices;

    /// Axis-aligned bounds in mesh space; valid after RecalculateBounds (the builders call it).
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    /// Centre and radius of a sphere around every vertex, for culling.
    glm::vec3 boundsCenter{0.0f};
    float boundsRadius = 0.0f;
    void RecalculateBounds();

    size_t triangleCount() const { return indices.size() / 3; }
    /// Call after editing the vertices of a mesh in use, so culling and blob shadows see its new
    /// bounds. The renderer reads vertices afresh every frame, so nothing else is needed.
    void MarkChanged() { RecalculateBounds(); }
};

} // namespace engine
