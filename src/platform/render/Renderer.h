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
#include "platform/render/SceneDrawList.h"
#include "platform/render/UiDrawList.h"

#include <filesystem>
#include <memory>
#include <string>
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

private:
    struct TextureData {
        int width, height;
        std::vector<uint8_t> rgba; // kept so the texture survives a new context
    };
    bool EnsureGpu();
    const UiDrawList& CurrentUi();

    App& app_;
    RenderSettings settings_;
    RenderStats stats_;
    UiDrawList uiDrawList_;
    SceneDrawList scene_;
    std::vector<TextureData> textures_; // handle i + 1
    std::unique_ptr<GlRenderer> gpu_;
    bool gpuFailed_ = false;
    bool uiWired_ = false;
    bool keepFrame_ = true;
};

} // namespace engine
