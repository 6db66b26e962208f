#pragma once
// Draws a mesh at its object's transform in the material's colour. The renderer draws every
// MeshRenderer that is active and enabled (SetEnabled(false) hides it); with no GL context (headless
// runs) the components still exist and keep their state, and nothing is drawn.
#include "platform/Component.h"
#include "platform/render/MeshBuilder.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct Material {
    /// Multiplied with the mesh's vertex colours; channels 0..1. Alpha is ignored: meshes are opaque.
    glm::vec4 color{1.0f};
    /// Skips lighting and shadows: shows the colour as is (fog still applies). Default false.
    bool unlit = false;
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshHandle m, const glm::vec4& color = glm::vec4(1.0f)) : mesh(std::move(m)) {
        material.color = color;
    }
    /// Drawn as `near(which)` within farMeshDistance and `far(which)` past it (no far mesh when `far`
    /// has no `make`). In a run that draws its frames they are made at once, as meshes handed over
    /// ready; in one that draws none (App::drawn() false, a headless run) they are made only if the
    /// renderer is ever drawn, so models nobody sees cost neither the time nor the memory.
    MeshRenderer(MeshRecipe near, MeshRecipe far, const glm::vec4& color = glm::vec4(1.0f));
    explicit MeshRenderer(MeshRecipe near, const glm::vec4& color = glm::vec4(1.0f))
        : MeshRenderer(near, MeshRecipe{}, color) {}

    /// Makes `mesh` and `farMesh` from the recipes given at construction if that has not happened yet;
    /// the renderer calls it before it draws. Nothing to do for a renderer given its meshes.
    void MakeMeshes() {
        if (nearRecipe_.make || farRecipe_.make) MakeFromRecipes();
    }

    /// Shared geometry; an empty handle draws nothing.
    MeshHandle mesh;
    /// A simpler version of `mesh`, drawn instead when the object is more than farMeshDistance world
    /// units from the camera; empty (the default) always draws `mesh`. Software GL pays per triangle,
    /// so crowds of soldiers should have one.
    MeshHandle farMesh;
    float farMeshDistance = 18.0f;
    Material material;
    /// Whether this mesh darkens what lies under it. Default true; ground planes turn it off.
    bool castShadows = true;
    /// Whether shadows fall on this mesh. Default true.
    bool receiveShadows = true;

    /// Every MeshRenderer that is enabled on an active object, in no particular order. The list is
    /// valid until the next enable or disable.
    static const std::vector<MeshRenderer*>& EnabledRenderers();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void MakeFromRecipes();
    MeshRecipe nearRecipe_, farRecipe_;
    int32_t slot_ = -1;
};

} // namespace engine
