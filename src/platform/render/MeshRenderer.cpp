/*
 * Keeps the enabled renderers in one shared list, each remembering its index so it can leave
 * without a search, and builds meshes from recipes at construction or later on demand.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/App.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
} // namespace

MeshRenderer::MeshRenderer(MeshRecipe near, MeshRecipe far, const glm::vec4& color)
    : nearRecipe_(near), farRecipe_(far) {
    material.color = color;
    if (!App::Exists() || App::Get().drawn()) MakeFromRecipes();
}

void MeshRenderer::MakeFromRecipes() {
    if (nearRecipe_.make) mesh = nearRecipe_.make(nearRecipe_.which);
    if (farRecipe_.make) farMesh = farRecipe_.make(farRecipe_.which);
    // Emptied recipes tell MakeMeshes that the work is done.
    nearRecipe_ = {};
    farRecipe_ = {};
}

const std::vector<MeshRenderer*>& MeshRenderer::EnabledRenderers() {
    return Registry();
}

void MeshRenderer::OnEnable() {
    auto& all = Registry();
    slot_ = static_cast<int32_t>(all.size());
    all.push_back(this);
}

void MeshRenderer::OnDisable() {
    auto& all = Registry();
    if (slot_ < 0 || slot_ >= static_cast<int32_t>(all.size()) || all[slot_] != this) return;
    // Swap-remove keeps enabling and disabling O(1) for levels that toggle many soldiers.
    all[slot_] = all.back();
    // Disabling slot 1 of four moves the renderer from slot 3 there, so its index must follow.
    all[slot_]->slot_ = slot_;
    all.pop_back();
    // Comes last because a renderer at the list's end has just rewritten its own slot_.
    slot_ = -1;
}

} // namespace engine
