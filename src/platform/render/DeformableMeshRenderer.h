#pragma once
// A mesh renderer whose vertices blend towards key shapes: each shape key holds a position and a normal
// for every vertex of the base mesh, and a weight from 0 (the base) to 100 (the key). Setting a weight
// blends on the CPU into this renderer's own copy of the mesh, which the renderer uploads as any other
// mesh; with no GL context the blended vertices are still kept, so headless runs can read them.
#include "platform/render/MeshRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ShapeKey {
    std::string name;
    std::vector<glm::vec3> positions; ///< one per base vertex
    std::vector<glm::vec3> normals;   ///< one per base vertex; empty keeps the base normals
};

class DeformableMeshRenderer : public MeshRenderer {
public:
    DeformableMeshRenderer() = default;
    /// `base` is copied; keys whose vertex count differs from it are dropped with a warning.
    DeformableMeshRenderer(MeshHandle base, std::vector<ShapeKey> keys,
                           const glm::vec4& color = glm::vec4(1.0f));

    int blendShapeCount() const { return static_cast<int>(keys_.size()); }
    /// Weight 0..100 (clamped); an index without a key is ignored.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    /// The blended mesh drawn now.
    const Mesh& blended() const { return *live_; }

private:
    void Blend();
    MeshHandle base_;
    std::shared_ptr<Mesh> live_;
    std::vector<ShapeKey> keys_;
    std::vector<float> weights_;
};

} // namespace engine
