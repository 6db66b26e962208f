#pragma once
// The OpenGL side of the Renderer: per-frame batches of world-space triangles, UI textures, the
// off-screen frame, the shadow map and the passes of a frame. Every call needs the context it was
// created on to be current. Internal to the platform layer.
#include "platform/fx/ParticleTypes.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UiDrawList.h"

#include <cstdint>
#include <memory>
#include <string>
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
    /// Draws the scene from Camera::main() and the UI list, width x height pixels. With `keepFrame` it
    /// goes into an off-screen frame (kept for ReadPixels) that is then copied to the window;
    /// otherwise straight into the window's framebuffer.
    void Draw(const RenderSettings& settings, const UiDrawList& ui, int width, int height, bool keepFrame,
              RenderStats& stats);
    /// Billboards drawn after the scene by the next Draw calls (nullptr: none). The list must stay
    /// alive while it is set.
    void SetParticles(const ParticleDrawList* list) { particles_ = list; }
    /// The frame last drawn, rows from the top.
    bool ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& width, int& height) const;
    /// Waits for the GPU to finish everything issued.
    void Finish() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ..."
    const std::string& description() const { return description_; }

private:
    GlRenderer() = default;
    /// World-space triangles of one pass, rebuilt every frame (capacity kept).
    struct BatchVertex {
        glm::vec3 position;
        glm::vec3 normal;
        uint8_t rgba[4]; // colour times tint; alpha: lighting flags
    };
    struct Batch {
        std::vector<BatchVertex> vertices;
        std::vector<uint32_t> indices;
        uint32_t vao = 0, vbo = 0, ibo = 0;
        size_t vboBytes = 0, iboBytes = 0;
    };
    struct Item {
        const MeshRenderer* renderer;
        const Mesh* mesh; // the renderer's mesh or, far away, its farMesh
        float distance;   // from the camera to the near side of the bounds
        bool inView, castsShadow;
    };

    bool Init(std::string& error);
    static void InitBatch(Batch& b, bool withNormalsAndColour);
    static void FreeBatch(Batch& b);
    static void Append(Batch& b, const Mesh& mesh, const glm::mat4& model, const glm::vec4& tint,
                       uint8_t flags, bool withNormalsAndColour);
    static void Upload(Batch& b);
    void EnsureTargets(int width, int height, int shadowSize, bool keepFrame);
    void DrawScene(const RenderSettings& settings, int width, int height, RenderStats& stats);
    void DrawBlobs(const RenderSettings& settings, const glm::mat4& viewProj, const glm::vec3& camPos,
                   RenderStats& stats);
    void DrawParticles(const RenderSettings& settings, RenderStats& stats);
    void DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats);

    std::string description_;
    uint32_t litProgram_ = 0, litShadowedProgram_ = 0, shadowProgram_ = 0, blobProgram_ = 0, skyProgram_ = 0,
             uiProgram_ = 0, particleProgram_ = 0;
    uint32_t emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    uint32_t blobVao_ = 0, blobVbo_ = 0, blobIbo_ = 0;
    size_t blobVboBytes_ = 0, blobIboBytes_ = 0;
    size_t uiVboBytes_ = 0, uiIboBytes_ = 0;
    uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    uint32_t frameTarget_ = 0; // sceneFbo_ or the window's framebuffer (0)
    uint32_t shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    bool hasFrame_ = false;
    std::vector<uint32_t> uiTextures_; // by handle; 0 is white
    Batch main_, shadow_;
    struct BlobVertex {
        glm::vec3 position;
        glm::vec2 corner;
    };
    std::vector<BlobVertex> blobVertices_;
    std::vector<uint32_t> blobIndices_;
    std::vector<Item> items_;
    const ParticleDrawList* particles_ = nullptr;
    uint32_t particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
    size_t particleVboBytes_ = 0, particleIboBytes_ = 0;
    bool warnedTexture_ = false;
};

} // namespace engine
