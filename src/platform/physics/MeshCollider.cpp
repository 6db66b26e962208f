/*
 * Cleans a triangle list before storing it, so that every stored index names a finite vertex and
 * the index count is a multiple of three. Bad input is repaired with a warning, never refused; an
 * empty mesh is accepted.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

#include <cmath>
#include <string>

namespace engine {

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    const std::string where = "mesh collider on '" + gameObject().name + "'";
    if (indices.size() % 3 != 0) {
        Warning(where + ": " + std::to_string(indices.size()) + " indices is not whole triangles; the last " +
                std::to_string(indices.size() % 3) + " are dropped");
        indices.resize(indices.size() - indices.size() % 3);
    }
    // A bad vertex is moved, not erased, because erasing it would shift the indices of every
    // vertex after it.
    for (glm::vec3& v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Warning(where + ": a vertex is not a number; it is moved to the origin");
            v = glm::vec3(0.0f);
        }
    }
    // Keep only triangles whose three indices name a vertex.
    size_t kept = 0, dropped = 0;
    const int count = static_cast<int>(vertices.size());
    for (size_t t = 0; t < indices.size(); t += 3) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++dropped;
            continue;
        }
        // Compacts in place: kept never passes t, and a, b and c are already copied out, so no
        // unread index is overwritten.
        indices[kept++] = a;
        indices[kept++] = b;
        indices[kept++] = c;
    }
    indices.resize(kept);
    if (dropped) {
        Warning(where + ": " + std::to_string(dropped) +
                " triangles name a vertex that does not exist (there are " + std::to_string(vertices.size()) +
                "); they are dropped");
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Bumped even when the new mesh equals the old one.
    ++meshVersion_;
}

} // namespace engine
