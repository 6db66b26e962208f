#pragma once
// Builders of the meshes our game draws. Every shape is centred on the origin with its long axis on
// y unless said otherwise, has flat faces where the shape has edges and smooth normals on curved
// surfaces, and carries one vertex colour (white by default, so the material colour shows as is).
// Meshes are immutable once built: a request equal to one whose mesh is still alive (same shape, same
// arguments bit for bit; for Merge the same part meshes, transforms and colours) returns that mesh.
// Segment counts are clamped to sensible ranges (at least 3 around, at most 128). Software GL pays
// per triangle, so the defaults are low-poly; a soldier of about 120 triangles reads well on a phone.
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <memory>
#include <span>

namespace engine {

using MeshHandle = std::shared_ptr<const Mesh>;

/// A mesh made on request, `make(which)`: models that a run may never draw (see MeshRenderer's
/// constructor). `make` must answer the same mesh for the same `which` every time.
struct MeshRecipe {
    MeshHandle (*make)(int which) = nullptr;
    int which = 0;
};

/// One piece of a merged model: a mesh, where it sits in the model and the colour it is painted.
struct MeshPart {
    MeshHandle mesh;
    glm::mat4 transform{1.0f}; ///< part space to model space
    glm::vec4 color{1.0f};     ///< multiplied with the part's vertex colours
};

namespace MeshBuilder {

/// A box of `size` (world units along x, y, z).
MeshHandle Box(const glm::vec3& size = glm::vec3(1.0f), const glm::vec4& color = glm::vec4(1.0f));
/// A box of `size` whose edges are rounded with `radius` (clamped to half the smallest side),
/// `segments` steps per quarter circle (default 2).
MeshHandle RoundedBox(const glm::vec3& size, float radius, int segments = 2,
                      const glm::vec4& color = glm::vec4(1.0f));
/// An upright cylinder, closed at both ends.
MeshHandle Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12,
                    const glm::vec4& color = glm::vec4(1.0f));
/// An upright cone: base disc at y = -height/2, apex at +height/2.
MeshHandle Cone(float radius = 0.5f, float height = 1.0f, int segments = 12,
                const glm::vec4& color = glm::vec4(1.0f));
/// A UV sphere with `segments` around and segments/2 rings.
MeshHandle Sphere(float radius = 0.5f, int segments = 12, const glm::vec4& color = glm::vec4(1.0f));
/// An upright capsule of total `height` (at least 2 × radius) with hemispherical ends.
MeshHandle Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12,
                   const glm::vec4& color = glm::vec4(1.0f));
/// A flat rectangle in the xz plane facing +y, `width` along x and `depth` along z.
MeshHandle Plane(float width = 10.0f, float depth = 10.0f, const glm::vec4& color = glm::vec4(1.0f));
/// One mesh made of several parts, each moved by its transform and painted with its colour: a model
/// drawn in one call. Parts without a mesh are skipped.
MeshHandle Merge(std::span<const MeshPart> parts);

} // namespace MeshBuilder
} // namespace engine
