/*
 * Blends a base mesh towards weighted shape keys. The constructor copies the base into live_,
 * keeps the keys that fit and hands the copy to the inherited mesh field; a changed weight then
 * makes Blend rebuild live_ from base_ and mark it changed. keys_ and weights_ run in parallel by
 * index.
 */
#include "platform/render/DeformableMeshRenderer.h"

#include "platform/Log.h"

#include <algorithm>

namespace engine {

DeformableMeshRenderer::DeformableMeshRenderer(MeshHandle base, std::vector<ShapeKey> keys,
                                               const glm::vec4& color)
    : base_(std::move(base)) {
    material.color = color;
    // A null base yields an empty mesh, so live_ is still valid here.
    live_ = std::make_shared<Mesh>(base_ ? *base_ : Mesh());
    const size_t n = live_->vertices.size();
    for (ShapeKey& key : keys) {
        if (key.positions.size() != n || (!key.normals.empty() && key.normals.size() != n)) {
            Warning("shape key '" + key.name + "' does not match its mesh's " + std::to_string(n) +
                    " vertices; it is left out");
            // Later keys move down one index when a key is dropped.
            continue;
        }
        keys_.push_back(std::move(key));
    }
    weights_.assign(keys_.size(), 0.0f);
    mesh = live_;
}

void DeformableMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) return;
    const float w = std::clamp(weight, 0.0f, 100.0f);
    if (weights_[static_cast<size_t>(index)] == w) return;
    weights_[static_cast<size_t>(index)] = w;
    Blend();
}

float DeformableMeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && index < blendShapeCount() ? weights_[static_cast<size_t>(index)] : 0.0f;
}

void DeformableMeshRenderer::Blend() {
    if (!base_) return;
    const std::vector<MeshVertex>& from = base_->vertices;
    std::vector<MeshVertex>& to = live_->vertices;
    for (size_t v = 0; v < from.size(); ++v) {
        glm::vec3 p = from[v].position;
        glm::vec3 n = from[v].normal;
        for (size_t k = 0; k < keys_.size(); ++k) {
            const float w = weights_[k] / 100.0f;
            if (w == 0.0f) continue;
            // Offsets are taken from the base, not from the last result, so weights add up without
            // drift: keys moving x from 0 to 2 and from 0 to 4, both at 50, give 1 + 2 = 3.
            p += w * (keys_[k].positions[v] - from[v].position);
            if (!keys_[k].normals.empty()) n += w * (keys_[k].normals[v] - from[v].normal);
        }
        to[v].position = p;
        const float len = glm::length(n);
        // Opposed normals can cancel out; the base normal then avoids a division by nearly zero.
        to[v].normal = len > 1e-6f ? n / len : from[v].normal;
    }
    live_->MarkChanged();
}

} // namespace engine
