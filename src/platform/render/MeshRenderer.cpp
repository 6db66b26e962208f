#include "platform/render/MeshRenderer.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
} // namespace

const std::vector<MeshRenderer*>& MeshRenderer::EnabledRenderers() {
    return Registry();
}

void MeshRenderer::SetMeshWhenShown(MeshSource model, MeshSource farModel, int which) {
    pendingModel_ = model;
    pendingFarModel_ = farModel;
    pendingWhich_ = which;
    if (isActiveAndEnabled()) MakePendingMesh(); // shown already
}

void MeshRenderer::MakePendingMesh() {
    if (!pendingModel_) return;
    mesh = pendingModel_(pendingWhich_);
    if (pendingFarModel_) farMesh = pendingFarModel_(pendingWhich_);
    pendingModel_ = pendingFarModel_ = nullptr;
}

void MeshRenderer::OnEnable() {
    MakePendingMesh();
    auto& all = Registry();
    slot_ = static_cast<int32_t>(all.size());
    all.push_back(this);
}

void MeshRenderer::OnDisable() {
    auto& all = Registry();
    if (slot_ < 0 || slot_ >= static_cast<int32_t>(all.size()) || all[slot_] != this) return;
    // Swap-remove keeps enabling and disabling O(1) for levels that toggle many soldiers.
    all[slot_] = all.back();
    all[slot_]->slot_ = slot_;
    all.pop_back();
    slot_ = -1;
}

} // namespace engine
