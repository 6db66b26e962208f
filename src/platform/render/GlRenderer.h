#pragma once
// The OpenGL side of the Renderer: GPU copies of meshes and textures, the off-screen frame, the
// shadow map and the passes of a frame. Every call needs the context it was created on to be current.
// Internal to the platform layer.
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UiDrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class MeshRenderer;

class GlRenderer {
public:
    /// Loads GL, builds the programs and fixed buffers; nullptr with a message when the context lacks
    /// something we need.
    static std::unique_ptr<GlRenderer> Create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Uploads an RGBA8 texture (rows from the top) for UI handle `handle` (> 0).
    void SetUiTexture(uint32_t handle, int width, int height, const uint8_t* rgba);
    /// Draws the scene from Camera::main() and the UI list into the frame (width x height pixels) and
    /// copies it to the window's framebuffer.
    void Draw(const RenderSettings& settings, const UiDrawList& ui, int width, int height, RenderStats& stats);
    /// The frame last drawn, rows from the top.
    bool ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& width, int& height) const;
    void Finish() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ..."
    const std::string& description() const { return description_; }

private:
    GlRenderer() = default;
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner; // expired: the mesh is gone and the address may be reused
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int32_t indexCount = 0;
        uint32_t version = 0;
        uint64_t frameStamp = 0;
        int32_t group = -1;
    };
    struct Group {
        GpuMesh* mesh;
        uint32_t mainCount, shadowCount;
        uint32_t mainFirst, shadowFirst, mainCursor, shadowCursor;
    };
    struct Item {
        const MeshRenderer* renderer;
        int32_t group;
        bool inView, castsShadow;
    };
    struct Instance {
        float rows[3][4];
        uint8_t tint[4];
        uint8_t params[4];
    };

    bool Init(std::string& error);
    GpuMesh* Resolve(const MeshHandle& mesh);
    void Upload(GpuMesh& gm, const Mesh& mesh);
    void FreeMesh(GpuMesh& gm);
    void SweepDeadMeshes();
    void EnsureTargets(int width, int height, int shadowSize);
    void BindInstances(uint32_t first);
    void DrawScene(const RenderSettings& settings, int width, int height, RenderStats& stats);
    void DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats);

    std::string description_;
    uint32_t litProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0, uiProgram_ = 0;
    uint32_t emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0, instanceVbo_ = 0;
    size_t uiVboBytes_ = 0, uiIboBytes_ = 0, instanceBytes_ = 0;
    uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    uint32_t shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    bool hasFrame_ = false;
    std::vector<uint32_t> uiTextures_; // by handle; 0 is white
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    uint64_t frame_ = 0;
    std::vector<Group> groups_;
    std::vector<Item> items_;
    std::vector<Instance> instances_;
    bool warnedTexture_ = false;
};

} // namespace engine
