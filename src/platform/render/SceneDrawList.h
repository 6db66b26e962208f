#pragma once
// The hand-over from the scene to the GPU backend, as UiDrawList is for the UI: everything a frame
// of the 3D scene needs, worked out without any graphics API (GatherScene fills it), so culling,
// far models, blob shadows and draw order can be checked headless. The backend only uploads the
// geometry and draws the passes, in the order of `passes`.
//
// Policy:
// - One list lives in the Renderer and is refilled every frame: Clear() empties it and keeps every
//   buffer's capacity, so a warm frame allocates nothing.
// - Geometry is in world space and grouped per kind of pass, one vertex and index buffer each: the
//   frame stays a few draw calls whatever the mix of meshes (software GL pays a fixed price for every
//   draw and every instance of an instanced one).
// - Indices of a pass start at 0 in its own buffer.
//
// Adding a kind of pass (billboard particles with additive blending, trails, ...):
// 1. a value in ScenePassKind, and, when its vertices differ from the ones here, a vertex struct;
// 2. a SceneGeometry<ThatVertex> member below, cleared in Clear();
// 3. in GatherScene (or a helper it calls, e.g. one walking the enabled particle emitters), fill the
//    geometry and AddPass() it at its place in the order: transparent kinds go after SKY, because
//    they write no depth and the sky would paint over them where nothing opaque lies behind;
// 4. in GlRenderer: one case in DrawPass that uploads the geometry and draws it. A transparent kind
//    draws with the blended program, in its vertex layout (ParticleVertex) and its one blend state
//    (BeginBlended / EndBlended), picking its look by uniforms: software GL compiles a pipeline for
//    every program, layout and state on first use, which the player sees as a stall. Only a kind
//    that cannot be drawn so gets a program (Shaders) and a StreamBuffers of its own, and a place in
//    GlRenderer::WarmUp so that its pipeline is ready before the first frame.
// Nothing else in the backend needs to know about it.
#include "platform/fx/ParticleTypes.h"
#include "platform/render/ShadowBox.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Mesh;
class MeshRenderer;

/// A lit vertex: world position and normal, colour times the material's tint.
struct SceneVertex {
    glm::vec3 position;
    glm::vec3 normal;
    /// Colour times tint; alpha carries the lighting mode (SceneLighting).
    uint8_t rgba[4];
};

/// Values of SceneVertex::rgba[3].
enum SceneLighting : uint8_t {
    SCENE_UNLIT = 0,
    SCENE_LIT = 128,
    SCENE_LIT_SHADOWED = 255,
};

/// A corner of a blob shadow quad: world position and the corner in -1..1 (the disc's fall-off).
struct SceneBlobVertex {
    glm::vec3 position;
    glm::vec2 corner;
};

/// World-space triangles of one kind of pass.
template <class Vertex> struct SceneGeometry {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices; ///< three per triangle, into `vertices`
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    size_t triangleCount() const { return indices.size() / 3; }
};

enum class ScenePassKind : uint8_t {
    /// Depth of the map-shadow casters from the sun (`shadowCasters`); the map is cleared even when
    /// the pass is empty, so it reads "lit".
    SHADOW_DEPTH,
    /// The opaque meshes in view (`opaque`), near ones first, lit by the sun and ambient light.
    OPAQUE,
    /// Dark discs on the ground under the casters (`blobs`), alpha-blended, no depth writes.
    BLOB_SHADOWS,
    /// The sky gradient where nothing was drawn (no geometry).
    SKY,
    /// Camera-facing particle billboards (`particles`): its ALPHA part back to front, then the
    /// ADDITIVE part; depth-tested, no depth writes.
    PARTICLES,
};

struct ScenePass {
    ScenePassKind kind;
    /// Objects the pass draws (meshes, casters, blobs); for statistics.
    int objectCount = 0;
};

/// One MeshRenderer that made it into a pass, as the gather step saw it.
struct SceneItem {
    const MeshRenderer* renderer;
    /// The renderer's mesh or, beyond farMeshDistance from the camera, its farMesh.
    const Mesh* mesh;
    /// From the camera to the near side of the bounding sphere, world units (negative inside it).
    float distance;
    bool inView;
    bool castsShadow; ///< into the shadow map
};

struct SceneDrawList {
    /// False when there was no camera: the list is empty and the backend draws only the clear colour.
    bool hasCamera = false;
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    /// The camera's right and up axes in the world (unit): camera-facing quads (billboards, trails)
    /// span these.
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f}, cameraUp{0.0f, 1.0f, 0.0f};
    /// Map shadows are on (ShadowMode::MAP with some strength); the lit pass then samples the map.
    bool mapShadows = false;
    /// The sun's view for the shadow map; valid whenever hasCamera.
    ShadowBox shadowBox;
    /// Side of the shadow map in texels (the box is snapped to its texels); set with or without a camera.
    int shadowMapSize = 1024;

    /// In drawing order.
    std::vector<ScenePass> passes;
    /// Every renderer drawn in view or into the shadow map, nearest first.
    std::vector<SceneItem> items;

    SceneGeometry<glm::vec3> shadowCasters;
    SceneGeometry<SceneVertex> opaque;
    SceneGeometry<SceneBlobVertex> blobs;
    /// Filled from the Particles facility when the App has one (Renderer::RenderFrame).
    ParticleDrawList particles;

    void Clear() {
        hasCamera = false;
        mapShadows = false;
        passes.clear();
        items.clear();
        shadowCasters.Clear();
        opaque.Clear();
        blobs.Clear();
        particles.Clear();
    }
    void AddPass(ScenePassKind kind, int objectCount = 0) { passes.push_back(ScenePass{kind, objectCount}); }
    /// The pass of that kind, or nullptr when the frame has none.
    const ScenePass* FindPass(ScenePassKind kind) const {
        for (const ScenePass& p : passes) {
            if (p.kind == kind) return &p;
        }
        return nullptr;
    }
};

} // namespace engine
