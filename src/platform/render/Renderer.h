#pragma once
// The renderer facility: each frame (RENDER phase) it draws every enabled MeshRenderer from
// Camera::main() with sun, ambient light, shadows, sky and fog, then the UI draw list on top, into
// an off-screen frame that is copied to the window and kept for screenshots. The scene is first
// gathered into a SceneDrawList without touching GL (SceneGather.h); the GL backend draws that.
//
// It needs a current GL context (made by SdlBackend); it picks one up at the first frame that has
// one. With none (headless runs) it draws nothing and hands out texture ids, and MeshRenderer
// components live on as usual.
//
// UI: when the App has a UiSystem, the renderer draws its drawList() and becomes its texture store
// (wired on creation and on every frame, so either facility may come first). Without one it draws
// uiDrawList(), which whoever fills it must clear each frame.
//
// Usage: app.Service<engine::Renderer>() once, after the backend exists or before; nothing else.
#include "platform/App.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SceneDrawList.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiTextureStore.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class GlRenderer;

class Renderer : public Service, public UiTextureStore {
public:
    explicit Renderer(App& app);
    ~Renderer() override;

    RenderSettings& settings() { return settings_; }
    /// Screen-space triangles drawn over the scene when the App has no UiSystem; cleared and filled
    /// by its user.
    UiDrawList& uiDrawList() { return uiDrawList_; }
    /// Textures for the UI draw list; handle 0 is plain white.
    uint32_t CreateTexture(int width, int height, const uint8_t* rgba) override;

    /// True once a GL context has been found and the GPU resources exist.
    bool hasGpu() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ...", or empty without a GPU.
    std::string gpuDescription() const;
    /// What the last frame drawn handed to the GPU (empty when nothing was drawn).
    const SceneDrawList& sceneDrawList() const { return scene_; }
    /// Draw calls, meshes and triangles of the last frame drawn (zeros when nothing was drawn).
    const RenderStats& lastFrameStats() const { return stats_; }

    /// Draws one frame now; the RENDER hook calls it. Does nothing without a GL context.
    void RenderFrame();
    /// The last frame drawn, RGBA8 rows from the top. False with a message when there is none.
    bool ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& width, int& height, std::string& error);
    /// The last frame drawn as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    /// Whether frames are drawn off screen and kept for ReadPixels and screenshots (true, the default)
    /// or drawn straight into the window, which saves a full-screen copy per frame on software GL.
    /// The game turns it off when no screenshot is asked for.
    void SetKeepFrame(bool keep) { keepFrame_ = keep; }
    bool keepFrame() const { return keepFrame_; }
    /// Blocks until the GPU has finished every frame issued so far (benchmarks time whole frames).
    void WaitForGpu();
    /// Frees every GPU object while the context is still current; the window backend calls this
    /// before it destroys its context. The next frame with a context builds them again.
    void ReleaseGpu();

    /// Makes the GL context current on the calling thread (true) or releases it from that thread.
    using ContextSwitch = std::function<bool(bool current)>;
    /// Opens a GL context of its own, of the window's pixel format, and makes it current on the
    /// calling thread (true); or releases and destroys the one it opened on that thread (false).
    using HelperContext = std::function<bool(bool open)>;
    /// Builds the GPU side (programs, buffers, every pipeline of a usual frame) on a thread of its
    /// own while the game starts on this one. The context must be current here; it moves to the
    /// thread and comes back through `use` when the first frame that has a camera to draw from
    /// needs it, or when the work is done. Until then frames draw nothing (and the window backend
    /// presents nothing), so the first picture shown is a finished one. Only for windows shown to
    /// a player: a frame asked for at once (a screenshot) would wait for all of it anyway.
    /// With `helper`, the blended pipeline is compiled at the same time on a second thread and
    /// context: software GL compiles a pipeline on the thread that first draws with it, each
    /// context for itself, and keeps the result in its on-disk shader cache, where the renderer's
    /// own context then finds it.
    void PrepareGpuInBackground(ContextSwitch use, HelperContext helper = nullptr);
    /// True while the GPU side is being built on its thread (the context is not on this one).
    bool preparingGpu() const { return preparing_.joinable(); }
    /// Waits for PrepareGpuInBackground's thread, takes its work and the context back.
    void FinishPreparingGpu();

private:
    struct TextureData {
        int width, height;
        std::vector<uint8_t> rgba; // kept so the texture survives a new context
    };
    bool EnsureGpu();
    /// Takes a built GPU side and gives it the textures made so far.
    void AdoptGpu(std::unique_ptr<GlRenderer> gpu);
    const UiDrawList& CurrentUi();
    /// Adds the particles' billboards to the gathered scene.
    void GatherParticles();

    App& app_;
    RenderSettings settings_;
    RenderStats stats_;
    UiDrawList uiDrawList_;
    SceneDrawList scene_;
    std::vector<TextureData> textures_; // handle i + 1
    std::unique_ptr<GlRenderer> gpu_;
    bool gpuFailed_ = false;
    std::thread preparing_;
    std::atomic<bool> prepared_{false};
    ContextSwitch preparedContext_;
    HelperContext helperContext_;             // used by the helper thread only, and dropped with it
    std::unique_ptr<GlRenderer> preparedGpu_; // written by the thread, read after joining it
    std::string preparedError_;
    bool uiWired_ = false;
    bool keepFrame_ = true;
};

} // namespace engine
