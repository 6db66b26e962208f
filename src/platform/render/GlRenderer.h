#pragma once
// The OpenGL side of the Renderer: it uploads the gathered SceneDrawList and the UiDrawList and
// draws their passes, and keeps the UI textures, the off-screen frame and the shadow map. What is
// drawn, and in which order, is decided before it (SceneGather); nothing here walks the scene. Every call
// needs the context it was created on to be current. Internal to the platform layer.
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SceneDrawList.h"
#include "platform/render/Shaders.h"
#include "platform/render/UiDrawList.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GlRenderer {
public:
    /// The pipelines of a usual frame, as bits: what a warm-up draws and which programs are built
    /// at once. BLENDED is the blobs', the particles' and the sky's; UI the UI's two.
    enum Pipelines : unsigned { LIT_PIPELINE = 1, BLENDED_PIPELINE = 2, UI_PIPELINE = 4, EVERY_PIPELINE = 7 };

    /// Loads the GL entry points through the current context; false with a message when it lacks
    /// something we need. Create does it; threads that share the entry points load them once, first.
    static bool LoadFunctions(std::string& error);
    /// Builds the programs of `pipelines` at once (the rest on first use) and the fixed buffers;
    /// nullptr with a message when the context lacks something we need. Without `loadFunctions`
    /// the entry points must have been loaded already (another thread may be using them).
    static std::unique_ptr<GlRenderer> Create(std::string& error, unsigned pipelines = EVERY_PIPELINE,
                                              bool loadFunctions = true);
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
    /// Draws a few pixels with every program and state of a usual frame (the lit meshes, the blended
    /// passes, the UI) into the frame's target and waits for them: software GL compiles a pipeline
    /// the first time it draws with it, which would otherwise fall on the first frame the player sees.
    /// What it draws is cleared by the next frame.
    /// Builds the programs of `pipelines` not built yet; false with the compiler's message when one
    /// cannot be.
    bool BuildPrograms(unsigned pipelines, std::string& error);
    /// Only the pipelines named in `pipelines` are drawn.
    void WarmUp(int width, int height, bool keepFrame, unsigned pipelines = EVERY_PIPELINE);
    /// "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ..."
    const std::string& description() const { return description_; }

private:
    GlRenderer() = default;
    /// A vertex array with its stream buffers, refilled every frame; the buffers only grow.
    struct StreamBuffers {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        size_t vboBytes = 0, iboBytes = 0;
    };

    bool Init(std::string& error, unsigned pipelines, bool loadFunctions);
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
    void DrawParticles(const ScenePass& pass, const SceneDrawList& scene, const RenderSettings& settings,
                       RenderStats& stats);
    void DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats);

    /// The program of that kind, built on first use; 0 (warned about once) when it cannot be built.
    uint32_t Program(ShaderProgramKind kind);
    /// Binds the program of `kind` (BLENDED, SKY or UI) and the state the three share for blobs, the
    /// sky, particles and the UI. Those passes come one after another, so the state stays set from one
    /// to the next until EndBlended: a browser pays for every GL call, however redundant.
    uint32_t BeginBlended(ShaderProgramKind kind);
    /// BeginBlended for the soft discs (blobs and particles), with the uniforms they share.
    uint32_t BeginDiscs(const SceneDrawList& scene, const RenderSettings& settings);
    /// Back to the opaque passes' state, if the blended one is set.
    void EndBlended();

    std::string description_;
    std::array<uint32_t, SHADER_PROGRAM_KINDS> programs_{};
    std::array<PendingShaderProgram, SHADER_PROGRAM_KINDS> pendingPrograms_{};
    std::array<bool, SHADER_PROGRAM_KINDS> programFailed_{};
    std::array<std::string, SHADER_PROGRAM_KINDS> programErrors_;
    StreamBuffers shadowCasters_, opaque_, blobs_, sky_, ui_, particles_;
    // The blobs and the UI in the blended program's layout; capacity kept.
    std::vector<ParticleVertex> blobVertices_, uiVertices_;
    // The sky's triangle over the whole screen: corners in clip space, the view rays filled per frame.
    std::array<ParticleVertex, 3> skyVertices_{{{{}, {-1, -1}, {255, 255, 255, 255}},
                                                {{}, {3, -1}, {255, 255, 255, 255}},
                                                {{}, {-1, 3}, {255, 255, 255, 255}}}};
    const std::vector<uint32_t> skyIndices_{0, 1, 2};
    uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    uint32_t frameTarget_ = 0; // sceneFbo_ or the window's framebuffer (0)
    uint32_t shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    bool hasFrame_ = false;
    bool blendedState_ = false;        // BeginBlended's state is set
    bool plainUi_ = true;              // the white picture draws with the plain UI program (not in a warm-up)
    uint32_t blendedProgram_ = 0;      // the program BeginBlended bound last, while its state is set
    std::vector<uint32_t> uiTextures_; // by handle; 0 is white
    // Every UI picture is stored in a power-of-two texture: software GL builds a pipeline per kind of
    // texture it samples, and the pictures' own sizes would make two. The part of it a picture fills:
    std::vector<glm::vec2> uiTextureScale_;
    bool warnedTexture_ = false;
};

} // namespace engine
