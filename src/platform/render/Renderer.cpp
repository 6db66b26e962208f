#include "platform/render/Renderer.h"

#include "platform/Log.h"
#include "platform/StartupTiming.h"
#include "platform/fx/Particles.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneGather.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include <algorithm>

#include "platform/window/SdlCalls.h" // last: SDL calls go through the loaded library

namespace engine {

namespace {
/// Largest frame side we render; beyond it a bad screen size would exhaust memory.
constexpr int MAX_FRAME_SIDE = 16384;

/// The GL context of this thread; none while SDL has not even been loaded (no window was opened).
SDL_GLContext CurrentContext() {
    return SdlLoaded() ? SDL_GL_GetCurrentContext() : nullptr;
}
} // namespace

Renderer::Renderer(App& app) : app_(app) {
    app.AddHook(FramePhase::RENDER, [this](float, float) { RenderFrame(); });
    CurrentUi();
}

Renderer::~Renderer() {
    // Facilities go newest first; a UiSystem made before us is still there and must forget its store.
    if (uiWired_) {
        if (UiSystem* ui = app_.FindService<UiSystem>()) ui->SetTextureStore(nullptr);
    }
    ReleaseGpu();
}

const UiDrawList& Renderer::CurrentUi() {
    UiSystem* ui = app_.FindService<UiSystem>();
    if (!ui) return uiDrawList_;
    if (!uiWired_) {
        uiWired_ = true;
        ui->SetTextureStore(this);
    }
    return ui->drawList();
}

bool Renderer::hasGpu() const {
    return gpu_ != nullptr;
}

std::string Renderer::gpuDescription() const {
    return gpu_ ? gpu_->description() : std::string();
}

void Renderer::WaitForGpu() {
    if (gpu_ && CurrentContext()) gpu_->Finish();
}

bool Renderer::EnsureGpu() {
    if (!CurrentContext()) {
        // The context went away without ReleaseGpu (tests tearing down in another order); its objects
        // went with it, so only forget them.
        if (gpu_) (void)gpu_.release();
        return false;
    }
    if (gpu_) return true;
    if (gpuFailed_) return false;
    std::string error;
    StartupPhase phase("renderer set up");
    std::unique_ptr<GlRenderer> gpu = GlRenderer::Create(error);
    if (!gpu) {
        gpuFailed_ = true;
        Warning("renderer: " + error + "; nothing will be drawn");
        return false;
    }
    AdoptGpu(std::move(gpu));
    return true;
}

void Renderer::PrepareGpuInBackground(ContextSwitch use, HelperContext helper) {
#ifdef __EMSCRIPTEN__
    (void)use; // a page without threads builds it on its first frame
    (void)helper;
#else
    if (preparing_.joinable() || gpu_ || gpuFailed_ || !CurrentContext() || !use) return;
    const int w = std::clamp(app_.input().screenWidth(), 1, MAX_FRAME_SIDE);
    const int h = std::clamp(app_.input().screenHeight(), 1, MAX_FRAME_SIDE);
    const bool keep = keepFrame_;
    // Loaded here, once, so that neither thread writes the entry points while the other calls them.
    // A context that lacks one is told about by the first frame, which builds the GPU side itself.
    std::string error;
    if (!GlRenderer::LoadFunctions(error)) return;
    if (!use(false)) return;
    preparedContext_ = std::move(use);
    helperContext_ = std::move(helper);
    prepared_ = false;
    preparing_ = std::thread([this, w, h, keep] {
        constexpr unsigned HELPED = GlRenderer::LIT_PIPELINE | GlRenderer::UI_PIPELINE;
        // The lit and UI pipelines on the helper's context while this one compiles the blended ones
        // (discs and sky); this context then draws the helper's too and finds them in the cache.
        std::thread helping;
        if (helperContext_) {
            helping = std::thread([this, w, h, keep] {
                if (!helperContext_(true)) return;
                std::string ignored; // this context's own build reports what fails
                if (auto gpu = GlRenderer::Create(ignored, HELPED, false)) gpu->WarmUp(w, h, keep, HELPED);
                helperContext_(false);
            });
        }
        if (preparedContext_(true)) {
            const bool helped = helping.joinable();
            const unsigned first = helped ? GlRenderer::BLENDED_PIPELINE : GlRenderer::EVERY_PIPELINE;
            preparedGpu_ = GlRenderer::Create(preparedError_, first, false);
            if (preparedGpu_) preparedGpu_->WarmUp(w, h, keep, first);
            if (preparedGpu_ && helped) {
                if (!preparedGpu_->BuildPrograms(HELPED, preparedError_)) preparedGpu_.reset();
                {
                    StartupPhase phase("helper awaited");
                    helping.join();
                }
                // Mostly read from the driver's cache now (compiled here when the helper failed).
                if (preparedGpu_) preparedGpu_->WarmUp(w, h, keep, HELPED);
            }
            preparedContext_(false);
        } else {
            preparedError_ = "the OpenGL context could not be made current on the renderer's start-up thread";
        }
        if (helping.joinable()) helping.join();
        helperContext_ = nullptr;
        prepared_ = true;
    });
#endif
}

void Renderer::FinishPreparingGpu() {
    if (!preparing_.joinable()) return;
    {
        StartupPhase phase("renderer awaited");
        preparing_.join();
    }
    const bool current = preparedContext_(true);
    preparedContext_ = nullptr;
    std::unique_ptr<GlRenderer> gpu = std::move(preparedGpu_);
    if (!current) {
        // Without the context on this thread its objects cannot be freed here; they go with it.
        (void)gpu.release();
        gpuFailed_ = true;
        Warning("renderer: the OpenGL context could not be made current again; nothing will be drawn");
        return;
    }
    if (!gpu) {
        gpuFailed_ = true;
        Warning("renderer: " + preparedError_ + "; nothing will be drawn");
        return;
    }
    AdoptGpu(std::move(gpu));
}

void Renderer::AdoptGpu(std::unique_ptr<GlRenderer> gpu) {
    gpu_ = std::move(gpu);
    Info("renderer: " + gpu_->description());
    for (size_t i = 0; i < textures_.size(); ++i) {
        const TextureData& t = textures_[i];
        gpu_->SetUiTexture(static_cast<uint32_t>(i + 1), t.width, t.height, t.rgba.data());
    }
}

void Renderer::ReleaseGpu() {
    FinishPreparingGpu();
    if (!gpu_) return;
    if (CurrentContext()) {
        gpu_.reset();
    } else {
        (void)gpu_.release(); // freed with its context
    }
    gpuFailed_ = false;
}

uint32_t Renderer::CreateTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba || width > MAX_FRAME_SIDE || height > MAX_FRAME_SIDE) {
        Warning("renderer: a UI texture of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is not valid; handle 0 (plain white) stands in");
        return 0;
    }
    TextureData t{width, height, {}};
    // Headless runs never draw, so they need the handle only.
    if (!app_.config().headless || gpu_)
        t.rgba.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    textures_.push_back(std::move(t));
    const uint32_t handle = static_cast<uint32_t>(textures_.size());
    if (gpu_ && CurrentContext()) gpu_->SetUiTexture(handle, width, height, rgba);
    return handle;
}

void Renderer::RenderFrame() {
    const UiDrawList& ui = CurrentUi();
    // While the GPU side is built elsewhere, frames before the first with a camera show nothing.
    if (preparing_.joinable() && !prepared_ && !Camera::main()) {
        stats_ = RenderStats{};
        scene_.Clear();
        return;
    }
    auto gather = [this] {
        StartupPhase phase("scene gathered");
        GatherScene(Camera::main(), settings_, scene_);
        GatherParticles();
    };
    // The scene is gathered while the start-up thread may still be at work.
    const bool gathered = preparing_.joinable();
    if (gathered) {
        gather();
        FinishPreparingGpu();
    }
    if (!EnsureGpu()) {
        stats_ = RenderStats{};
        scene_.Clear();
        return;
    }
    if (!gathered) gather();
    const int w = std::clamp(app_.input().screenWidth(), 1, MAX_FRAME_SIDE);
    const int h = std::clamp(app_.input().screenHeight(), 1, MAX_FRAME_SIDE);
    StartupPhase drawPhase("frame drawn");
    gpu_->Draw(settings_, scene_, ui, w, h, keepFrame_, stats_);
}

void Renderer::GatherParticles() {
    Particles* particles = app_.FindService<Particles>();
    const Camera* cam = Camera::main();
    if (!particles || !cam || !scene_.hasCamera) return;
    particles->BuildDrawList(scene_.cameraPosition, scene_.cameraRight, scene_.cameraUp,
                             cam->transform().forward(), scene_.particles);
    // After the sky: billboards write no depth, so the sky would paint over them.
    if (!scene_.particles.indices.empty())
        scene_.AddPass(ScenePassKind::PARTICLES, static_cast<int>(scene_.particles.indices.size() / 6));
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& width, int& height, std::string& error) {
    if (!gpu_ || !CurrentContext()) {
        error = "no frame has been drawn: there is no OpenGL context (a headless run draws nothing)";
        return false;
    }
    if (!gpu_->ReadPixels(rgbaTopDown, width, height)) {
        error = keepFrame_ ? "no frame has been drawn yet"
                           : "frames go straight to the window; SetKeepFrame(true) before drawing keeps them";
        return false;
    }
    return true;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!ReadPixels(pixels, w, h, error)) return false;
    return WritePng(file, w, h, pixels.data(), error);
}

} // namespace engine
