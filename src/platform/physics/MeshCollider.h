#pragma once
// A triangle mesh, for floors and other static or kinematic scenery. It is a surface, not a solid: a
// volume entirely inside a closed mesh does not touch it. On a dynamic (non-kinematic) body it does
// not join the body's shape; it follows the object as a kinematic surface instead.
#include "platform/physics/Collider.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::MESH) {}

    /// Replaces the mesh: vertices in the object's local space, three indices per triangle. Triangles
    /// with an index out of range are dropped with a warning. Taken into the physics world at the next
    /// physics step.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    /// Bumped by every SetMesh.
    uint64_t meshVersion() const { return meshVersion_; }

private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
    uint64_t meshVersion_ = 0;
};

} // namespace engine
