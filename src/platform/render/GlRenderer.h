#pragma once
// The OpenGL side of the Renderer: it uploads the gathered SceneDrawList and the UiDrawList and
// draws their passes, and keeps the UI textures, the off-screen frame and the shadow map. What is
// drawn, and in which order, is decided before it (SceneGather); nothing here walks the scene. Every call
// needs the context it was created on to be current. Internal to the platform layer.
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneDrawList.h"
#include "platform/render/UiDrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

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
    /// Draws the gathered scene and the UI list, width x height pixels. With `keepFrame` it
    /// goes into an off-screen frame (kept for ReadPixels) that is then copied to the window;
    /// otherwise straight into the window's framebuffer.
    void Draw(const RenderSettings& settings, const SceneDrawList& scene, const UiDrawList& ui, int width,
              int height, bool keepFrame, RenderStats& stats);
    /// The frame last drawn, rows from the top.
    bool ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& width, int& height) const;
    /// Waits for the GPU to finish everything issued.
    void Finish() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ..."
    const std::string& description() const { return description_; }

private:
    GlRenderer() = default;
    /// A vertex array with its stream buffers, refilled every frame; the buffers only grow.
    struct StreamBuffers {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        size_t vboBytes = 0, iboBytes = 0;
    };

    bool Init(std::string& error);
    static void InitBuffers(StreamBuffers& b);
    static void FreeBuffers(StreamBuffers& b);
    static void Upload(StreamBuffers& b, const void* vertices, size_t vertexBytes,
                       const std::vector<uint32_t>& indices);
    template <class Vertex> static void Upload(StreamBuffers& b, const SceneGeometry<Vertex>& g) {
        Upload(b, g.vertices.data(), g.vertices.size() * sizeof(Vertex), g.indices);
    }
    void EnsureTargets(int width, int height, int shadowSize, bool keepFrame);
    void DrawPass(const ScenePass& pass, const SceneDrawList& scene, const RenderSettings& settings,
                  int width, int height, RenderStats& stats);
    void DrawShadowDepth(const ScenePass& pass, const SceneDrawList& scene, RenderStats& stats);
    void DrawOpaque(const ScenePass& pass, const SceneDrawList& scene, const RenderSettings& settings,
                    int width, int height, RenderStats& stats);
    void DrawBlobs(const ScenePass& pass, const SceneDrawList& scene, const RenderSettings& settings,
                   RenderStats& stats);
    void DrawSky(const SceneDrawList& scene, const RenderSettings& settings, RenderStats& stats);
    void DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats);

    std::string description_;
    uint32_t litProgram_ = 0, litShadowedProgram_ = 0, shadowProgram_ = 0, blobProgram_ = 0, skyProgram_ = 0,
             uiProgram_ = 0;
    uint32_t emptyVao_ = 0;
    StreamBuffers shadowCasters_, opaque_, blobs_, ui_;
    uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    uint32_t frameTarget_ = 0; // sceneFbo_ or the window's framebuffer (0)
    uint32_t shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    bool hasFrame_ = false;
    std::vector<uint32_t> uiTextures_; // by handle; 0 is white
    bool warnedTexture_ = false;
};

} // namespace engine
